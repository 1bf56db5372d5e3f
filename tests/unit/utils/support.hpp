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

#include "fixedpoint/decimal.hpp"
#include "fixedpoint/failure.hpp"
#include "src/utils/fixed_math.hpp"

namespace qx::test {

inline std::string show(FixedNum value) { return std::string(print(value).view()); }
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

// The parse routes' texts.
inline const std::string invalid = "invalid digit found in string";
inline const std::string no_digits = "string has no digits";
inline const std::string points = "more than one decimal point found in string";
inline const std::string overflow = "overflow";
inline std::string unwrapped(std::string_view kind) {
    return std::string(unwrap_err_text) + "ParseFixedError { kind: " + std::string(kind) + " }";
}

// The computation steps' texts.
inline const std::string add_overflow = "attempt to add with overflow";
inline const std::string sub_overflow = "attempt to subtract with overflow";
inline const std::string negate_overflow = "attempt to negate with overflow";
inline const std::string div_zero = "attempt to divide by zero";
inline std::string overflows(std::string_view number) { return std::string(number) + " overflows"; }

constexpr Location utils(std::uint32_t line, std::uint32_t column) {
    return {"src\\utils", line, column};
}
inline constexpr Location point_x{"src\\point", 42, 16};
inline constexpr Location point_y{"src\\point", 43, 16};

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
