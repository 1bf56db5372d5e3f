// What the point, object-state and QxObject tests share on top of
// support.hpp: printers for points, facings and states, points from raw
// values, integers or texts, a state comparison that names each field that
// differs, and a state whose every field is set.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string_view>

#include "src/obj/object_state.hpp"
#include "src/point/point.hpp"
#include "tests/unit/support.hpp"

namespace qx {

inline void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << ::testing::PrintToString(p.x) << ", " << ::testing::PrintToString(p.y) << ")";
}

inline void PrintTo(Facing f, std::ostream* os) { *os << (f == Facing::Left ? "Left" : "Right"); }

namespace test {

inline Point raw_pt(std::int64_t x, std::int64_t y) { return Point::make(raw(x), raw(y)); }
inline Point int_pt(std::int32_t x, std::int32_t y) { return Point::from_ints(x, y); }
inline Point pt(std::string_view x, std::string_view y) { return Point::make(num(x), num(y)); }

// All twelve fields, so that a failed call can be shown to have changed
// nothing; a mismatch lists every field that differs.
inline ::testing::AssertionResult same_state(const ObjectState& actual,
                                             const ObjectState& expected) {
    std::ostringstream differences;
    auto field = [&](const char* name, const auto& a, const auto& e) {
        if (a == e) return;
        differences << "\n  " << name << " is " << ::testing::PrintToString(a) << ", expected "
                    << ::testing::PrintToString(e);
    };
    field("facing", actual.facing, expected.facing);
    field("grounded", actual.grounded, expected.grounded);
    field("position", actual.position, expected.position);
    field("velocity", actual.velocity, expected.velocity);
    field("force", actual.force, expected.force);
    field("pushback", actual.pushback, expected.pushback);
    field("gravity", actual.gravity, expected.gravity);
    field("ground_friction", actual.ground_friction, expected.ground_friction);
    field("air_friction", actual.air_friction, expected.air_friction);
    field("max_ground_speed", actual.max_ground_speed, expected.max_ground_speed);
    field("max_air_speed", actual.max_air_speed, expected.max_air_speed);
    field("max_fall_speed", actual.max_fall_speed, expected.max_fall_speed);
    if (actual == expected) return ::testing::AssertionSuccess();
    if (differences.str().empty()) differences << "\n  a field not listed here differs";
    return ::testing::AssertionFailure() << "the states differ:" << differences.str();
}

// A state whose fields all differ from a new one, so that an overwritten or
// untouched field shows.
inline ObjectState busy_state() {
    ObjectState s = ObjectState::make();
    s.facing = Facing::Left;
    s.grounded = false;
    s.position = raw_pt(3 * one, -5 * one);
    s.velocity = raw_pt(7, -9);
    s.force = raw_pt(11, 13);
    s.pushback = raw(17);
    s.gravity = raw(19);
    s.ground_friction = raw(23);
    s.air_friction = raw(29);
    s.max_ground_speed = raw(31);
    s.max_air_speed = raw(37);
    s.max_fall_speed = raw(41);
    return s;
}

}  // namespace test
}  // namespace qx
