// Helpers shared by the FixedMath unit tests: every result is shown as the
// text a script would read, so one table form serves all result types.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "src/log_positions.hpp"
#include "src/utils/fixed_math.hpp"
#include "tests/unit/support.hpp"

namespace qx::test {

inline std::string show(FixedNum value) { return text_of(value); }
inline std::string show(std::int32_t value) { return std::to_string(value); }
inline std::string show(bool value) { return value ? "true" : "false"; }
inline std::string show(const PointStrings& p) {
    return "(" + std::string(p.x.view()) + ", " + std::string(p.y.view()) + ")";
}
inline std::string show(const PointInts& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// A call and the text of its result.
struct ResultCase {
    const char* call;
    std::function<std::string(const FixedMath&)> run;
    std::string expected;
};

inline void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.call; }

// A call that fails. Parse failures are reported where scripts can see
// them, so their location is checked too; a failed computation step is
// checked by its text alone.
struct FailureCase {
    const char* call;
    std::function<void(const FixedMath&)> run;
    std::string message;
    std::optional<Location> where;
};

inline void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.call; }

class UtilsResult : public ::testing::TestWithParam<ResultCase> {};
class UtilsFailure : public ::testing::TestWithParam<FailureCase> {};

// Each row's test name: its call as written.
struct CallName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return name_of_call(info.param.call);
    }
};

// The places of the toolbox's own parses, and those of the texts read as a
// point.
namespace at = log_positions::fixed_math;
using log_positions::point_x;
using log_positions::point_y;

}  // namespace qx::test

// Rows: the call as written on a FixedMath `m`, then what it gives.
// clang-format off
#define QX_GIVES(call, expected) \
    ::qx::test::ResultCase{#call, [](const ::qx::FixedMath& m) { return show(m.call); }, expected}
#define QX_FAILS(call, message) \
    ::qx::test::FailureCase{#call, [](const ::qx::FixedMath& m) { (void)m.call; }, message, {}}
#define QX_FAILS_AT(call, message, where) \
    ::qx::test::FailureCase{#call, [](const ::qx::FixedMath& m) { (void)m.call; }, message, where}
// clang-format on
