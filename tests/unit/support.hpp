// Helpers shared by the fixed-point unit tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fixedpoint/decimal.hpp"
#include "fixedpoint/failure.hpp"
#include "fixedpoint/fixed_num.hpp"

namespace qx::test {

inline FixedNum raw(std::int64_t r) { return FixedNum::from_raw(r); }

// A number from its decimal text; the text must parse.
inline FixedNum num(std::string_view text) {
    ParseResult r = parse(text);
    EXPECT_TRUE(r.ok) << "text does not parse: " << text;
    return r.value;
}

inline std::string text_of(FixedNum x) { return std::string(print(x).view()); }

// The message of the failure that `f` raises, or a marker when it returns.
template <typename F>
std::string failure_of(F&& f) {
    try {
        f();
    } catch (const Failure& e) {
        return std::string(e.message());
    }
    return "<returned>";
}

}  // namespace qx::test
