// The snapshot record that get_data makes from a state.
#include <gtest/gtest.h>

#include <string_view>

#include "src/obj/object_state.hpp"
#include "tests/unit/physics_support.hpp"

namespace qx::test {
namespace {

// Checks that get_data turns a state's fixed-point numbers into plain values. A position goes
// through two stages: both coordinates are rounded to whole numbers, halves away from zero, and
// the results are then converted to floats and to 32-bit integers, so either stage can fail.
// Velocity skips the rounding and comes out as decimal text. The table-driven tests also compare
// the state with a copy taken before the call, because taking a snapshot must not alter it, even
// when it fails.
struct SnapshotCase {
    const char* what;
    Point position, velocity;
    Facing facing;
    bool grounded;
    float fx, fy;
    std::int32_t px, py;
    std::string_view vx, vy;
    std::int64_t facing_value;
};

// The floats are made from the rounded position, so x 0.5 gives 1.0f. Float precision runs out at
// 16777217 (2^24 + 1) and at 2147483647, while the integer fields stay exact there.
TEST(GetData, Examples) {
    const SnapshotCase cases[] = {
        {"new object", Point::zero(), Point::zero(), Facing::Right, true,  //
         0.0f, 0.0f, 0, 0, "0", "0", 1},
        {"moving left", raw_pt(5 * one / 2, -7 * one / 2), raw_pt(3 * one / 2, -one / 4),
         Facing::Left, false,  //
         3.0f, -4.0f, 3, -4, "1.5", "-0.25", -1},
        {"halves away from zero", raw_pt(-one / 2, -5 * one / 2), Point::zero(), Facing::Right,
         false,  //
         -1.0f, -3.0f, -1, -3, "0", "0", 1},
        {"velocity not rounded", raw_pt(one / 2, 0), raw_pt(one / 2, 0), Facing::Right, true,  //
         1.0f, 0.0f, 1, 0, "0.5", "0", 1},
        {"just below a half", raw_pt(one / 2 - 1, -one / 2 + 1), Point::zero(), Facing::Left,
         true,  //
         0.0f, 0.0f, 0, 0, "0", "0", -1},
        {"largest x", raw_pt(std::int64_t{INT32_MAX} * one + one / 2 - 1, 0), Point::zero(),
         Facing::Right, true,  //
         2147483648.0f, 0.0f, INT32_MAX, 0, "0", "0", 1},
        {"smallest y", raw_pt(0, std::int64_t{INT32_MIN} * one - one / 2 + 1), Point::zero(),
         Facing::Right, false,  //
         0.0f, -2147483648.0f, 0, INT32_MIN, "0", "0", 1},
        {"beyond float precision", int_pt(16777217, 0), Point::zero(), Facing::Right, true,  //
         16777216.0f, 0.0f, 16777217, 0, "0", "0", 1},
    };
    for (const SnapshotCase& c : cases) {
        ObjectState s = ObjectState::make();
        s.position = c.position;
        s.velocity = c.velocity;
        s.facing = c.facing;
        s.grounded = c.grounded;
        const ObjectState before = s;
        const ObjectData d = s.get_data();
        // Exact comparison works because the expected floats are whole numbers that a float can
        // hold.
        EXPECT_EQ(d.position_float.x, c.fx) << c.what;
        EXPECT_EQ(d.position_float.y, c.fy) << c.what;
        EXPECT_EQ(d.position_x, c.px) << c.what;
        EXPECT_EQ(d.position_y, c.py) << c.what;
        EXPECT_EQ(d.vel_x.view(), c.vx) << c.what;
        EXPECT_EQ(d.vel_y.view(), c.vy) << c.what;
        EXPECT_EQ(d.facing, c.facing_value) << c.what;
        EXPECT_EQ(d.grounded, c.grounded) << c.what;
        EXPECT_TRUE(same_state(s, before)) << c.what;
    }
}

struct SnapshotFailCase {
    Point position;
    std::string_view message;
};

TEST(GetData, FailsWhenThePositionLeavesTheThirtyTwoBitRange) {
    // The fraction here is exactly one half, so rounding away from zero would need
    // 140737488355328, one more than the largest whole number the type holds.
    const std::int64_t last_half = raw_max - (one / 2 - 1);  // 140737488355327.5
    const SnapshotFailCase cases[] = {
        {raw_pt(std::int64_t{INT32_MAX} * one + one / 2, 0), "2147483648 overflows"},
        {raw_pt(0, std::int64_t{INT32_MIN} * one - one / 2), "-2147483649 overflows"},
        {raw_pt(0, std::int64_t{INT32_MAX} * one + one / 2), "2147483648 overflows"},
        // The rounding of the whole point fails before any conversion.
        {raw_pt(last_half, 0), "overflow"},
        {raw_pt(std::int64_t{INT32_MAX} * one + one / 2, last_half), "overflow"},
        {raw_pt(raw_min, 0), "-140737488355328 overflows"},
    };
    for (const SnapshotFailCase& c : cases) {
        ObjectState s = ObjectState::make();
        s.position = c.position;
        const ObjectState before = s;
        // A conversion failure quotes the rounded number, not the input: x 2147483647.5 is
        // reported as 2147483648.
        EXPECT_EQ(failure_of([&] { s.get_data(); }).message(), c.message)
            << ::testing::PrintToString(c.position);
        EXPECT_TRUE(same_state(s, before));
    }
}

// Velocity has no 32-bit limit, so both ends of the raw range must print. The last fraction is
// 65535 / 65536 = 0.99998474..., which the text gives as five digits.
TEST(GetData, VelocityTextCoversTheWholeRange) {
    ObjectState s = ObjectState::make();
    s.velocity = raw_pt(raw_min, raw_max);
    const ObjectData d = s.get_data();
    EXPECT_EQ(d.vel_x.view(), "-140737488355328");
    EXPECT_EQ(d.vel_y.view(), "140737488355327.99998");
}

}  // namespace
}  // namespace qx::test
