// Reports to the engine log and to standard error, and the sites they name.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "fixedpoint/failure.hpp"

namespace qx::binding {

// The place an engine log line names: file text, function text, line.
struct Site {
    const char* file;
    const char* function;
    std::uint32_t line;
};

// The two sites below are fixed parts of the log format, like the failure
// positions of the script classes (src/log_positions.hpp): not places in
// this project's files, they stay as they are whatever the code around them
// looks like.
inline constexpr const char* unset_text = "<unset>";
inline constexpr Site default_site{unset_text, unset_text, 0};
// Every start-up report names file "src\\lib", line 16.
inline constexpr std::uint32_t startup_line = 16;
inline constexpr Site startup_site{"src\\lib", unset_text, startup_line};

// A site of the binding layer itself: this source file and line.
#if defined(__cpp_lib_source_location)
constexpr Site binding_site(std::source_location at = std::source_location::current()) {
    return {at.file_name(), unset_text, static_cast<std::uint32_t>(at.line())};
}
#else
// clang 14 over libstdc++ (the fuzz build) has no std::source_location.
constexpr Site binding_site(const char* file = __builtin_FILE(),
                            std::uint32_t line = __builtin_LINE()) {
    return {file, unset_text, line};
}
#endif

// The engine's error and warning prints; the message is passed as text,
// never as a format.
void print_error(const Site& site, const char* message) noexcept;
void print_error(const Site& site, const std::string& message) noexcept;
void print_warning(const Site& site, const char* message) noexcept;

// The platform's failure report on standard error:
//   thread '<name>' panicked at '<message>', <file>:<line>:<column>
void report_failure(std::string_view message, const Location& where) noexcept;
// The same for whatever a guard caught: a Failure gives its own message and
// location, anything else a generic text at `where`.
void report_caught(const Location& where) noexcept;

// A small number per thread, handed out in order of first use; written
// "ThreadId(<n>)".
std::uint64_t current_thread_id() noexcept;
std::string thread_id_text(std::uint64_t id);

}  // namespace qx::binding
