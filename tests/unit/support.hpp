// What every unit test area shares: numbers from raw values and texts, the
// failure a call raises and where, the library's failure texts, and names for
// parameterised cases. The areas above the number layer build on it
// (physics_support.hpp, char/support.hpp, utils/support.hpp).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "fixedpoint/decimal.hpp"
#include "fixedpoint/failure.hpp"
#include "fixedpoint/fixed_num.hpp"

namespace qx {

inline void PrintTo(FixedNum v, std::ostream* os) {
    *os << print(v).view() << " (raw " << v.raw() << ")";
}

inline void PrintTo(const Location& where, std::ostream* os) {
    *os << where.file << ":" << where.line << ":" << where.column;
}

namespace test {

constexpr std::int64_t one = FixedNum::one_raw;
constexpr std::int64_t raw_min = INT64_MIN;
constexpr std::int64_t raw_max = INT64_MAX;

inline FixedNum raw(std::int64_t r) { return FixedNum::from_raw(r); }
inline FixedNum whole(std::int32_t n) { return FixedNum::from_int(n); }

// A number from its decimal text; the text must parse.
inline FixedNum num(std::string_view text) {
    const ParseResult r = parse(text);
    EXPECT_TRUE(r.ok) << "text does not parse: " << text;
    return r.value;
}

inline std::string text_of(FixedNum x) { return std::string(print(x).view()); }

// Runs the call: the failure it raises, or none when it returns.
template <typename Call>
std::optional<Failure> caught(Call&& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

// Runs the call, which must fail, and gives its failure.
template <typename Call>
Failure failure_of(Call&& call) {
    if (std::optional<Failure> failure = caught(call)) return *failure;
    ADD_FAILURE() << "the call did not fail";
    return Failure("<returned>", Location{"", 0, 0});
}

// Whether the failure names the given place.
inline ::testing::AssertionResult reported_at(const Failure& failure, const Location& where) {
    const Location& w = failure.where();
    if (std::string_view(w.file) == where.file && w.line == where.line &&
        w.column == where.column) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "reported at " << ::testing::PrintToString(w)
                                         << ", expected " << ::testing::PrintToString(where);
}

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

// A test name made from a call as written, e.g. add(L"1.5", L"-2") gives
// add_1p5_m2: letters, digits and underscores only (as gtest wants), the
// same in every build. Inside a text '.' is p, '-' is m, an empty text is
// "empty" and any other sign a word or its code, so that different calls
// keep different names.
inline std::string name_of_call(std::string_view call) {
    std::string name;
    auto separate = [&] {
        if (!name.empty() && name.back() != '_') name += '_';
    };
    auto spell = [&](char c) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '_') {
            name += c;
        } else if (c == '.') {
            name += 'p';
        } else if (c == '-') {
            name += 'm';
        } else if (c == '+') {
            name += "plus";
        } else if (c == ',') {
            name += "comma";
        } else if (c == ' ') {
            name += "space";
        } else {
            constexpr const char* hex = "0123456789ABCDEF";
            name += 'x';
            name += hex[byte >> 4];
            name += hex[byte & 15];
        }
    };
    for (std::size_t i = 0; i < call.size(); ++i) {
        const char c = call[i];
        if (c == 'L' && i + 1 < call.size() && call[i + 1] == '"') {
            // A wide text: spelled up to its closing quote.
            separate();
            const std::size_t start = i += 2;
            while (i < call.size() && call[i] != '"') spell(call[i++]);
            if (i == start) name += "empty";
        } else if (c == '-' || c == '.' || std::isalnum(static_cast<unsigned char>(c)) != 0 ||
                   c == '_') {
            spell(c);
        } else {
            separate();
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

}  // namespace test
}  // namespace qx
