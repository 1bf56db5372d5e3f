// Helpers shared by the QxObject unit tests.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "fixedpoint/decimal.hpp"
#include "fixedpoint/failure.hpp"
#include "src/char/qx_object.hpp"

namespace qx::test {

// A number from its decimal text; the texts in the tests are all valid.
inline FixedNum num(std::string_view text) {
    const ParseResult r = parse(text);
    EXPECT_TRUE(r.ok) << text;
    return r.value;
}

inline Point pt(std::string_view x, std::string_view y) { return Point::make(num(x), num(y)); }

inline bool same_point(Point a, Point b) { return a == b; }

// All twelve fields, so that a failed call can be shown to have changed nothing.
inline ::testing::AssertionResult same_state(const ObjectState& a, const ObjectState& b) {
    const bool equal = a == b;
    if (equal) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the state changed";
}

// An object whose every field differs from a new one, so that an
// overwritten field shows.
inline QxObject busy_object() {
    QxObject object = QxObject::create(nullptr);
    ObjectState& s = object.state;
    s.facing = Facing::Left;
    s.grounded = false;
    s.position = pt("1.5", "-2");
    s.velocity = pt("0.25", "-3");
    s.force = pt("2", "1");
    s.pushback = num("1.25");
    s.gravity = num("0.5");
    s.ground_friction = num("0.75");
    s.air_friction = num("0.125");
    s.max_ground_speed = num("4");
    s.max_air_speed = num("5");
    s.max_fall_speed = num("6");
    return object;
}

// Runs the call, which must fail, and gives its failure.
template <typename Call>
Failure failure_of(Call&& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "the call did not fail";
    return Failure("", Location{"", 0, 0});
}

}  // namespace qx::test
