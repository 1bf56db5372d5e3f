// The guard around the library code that an engine callback runs: nothing
// thrown inside reaches the engine.
#pragma once

#include <utility>

#include "binding/report.hpp"
#include "fixedpoint/failure.hpp"

namespace qx::binding {

inline constexpr const char* guard_text =
    "a method call failed; its failure report went to the standard error stream";

// Runs body() and gives its result. When something is thrown inside, the way
// out releases whatever the body held (its access, its arguments, its share
// of the instance, in that order); then the failure report goes to standard
// error (a Failure with its own message and location, anything else with the
// guard's), the guard's one error print goes to the engine log at the default
// site, and failed() gives the result instead. Each entry point has a guard
// of its own, built into it, so that the guard costs a call nothing until
// something is thrown.
template <typename Body, typename Failed>
[[gnu::always_inline]] inline auto guarded(Body&& body, Failed&& failed) noexcept
    -> decltype(std::forward<Body>(body)()) {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        report_caught(Location::here());
        print_error(default_site, guard_text);
        return std::forward<Failed>(failed)();
    }
}

}  // namespace qx::binding
