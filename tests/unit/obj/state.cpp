// ObjectState: the steps, friction, gravity, pushback and facing, and what a
// failing operation has already changed.
#include <gtest/gtest.h>

#include <string_view>

#include "src/log_positions.hpp"
#include "src/obj/object_state.hpp"
#include "tests/unit/physics_support.hpp"

namespace qx::test {
namespace {

// Exercises a body's state through its cycle: applied forces gather in force, and a step adds them
// to velocity, limits the speed unless told not to, moves the position and clears force. The
// ground is at y 0 and up is negative, so moves clamp a positive y back to 0. Numbers are
// fixed-point with 65536 raw units to 1, and leaving the 64-bit range is a failure. Failure tests
// build the expected state by hand and compare every field, which pins down the order in which a
// method stores its results.
ObjectState airborne(Point position, Point velocity) {
    ObjectState s = ObjectState::make();
    s.position = position;
    s.velocity = velocity;
    s.grounded = false;
    return s;
}

TEST(ObjectStateMake, StartsGroundedAtRest) {
    const ObjectState s = ObjectState::make();
    EXPECT_EQ(s.facing, Facing::Right);
    EXPECT_TRUE(s.grounded);
    EXPECT_EQ(s.position, Point::zero());
    EXPECT_EQ(s.velocity, Point::zero());
    EXPECT_EQ(s.force, Point::zero());
    EXPECT_EQ(s.pushback, 0);
    // A bare integer on the right of these comparisons is a whole number, so 1 means raw 65536.
    // The limits start at 1 and not 0 because friction divides by the speed limits.
    for (FixedNum n : {s.gravity, s.ground_friction, s.air_friction, s.max_ground_speed,
                       s.max_air_speed, s.max_fall_speed}) {
        EXPECT_EQ(n, 1);
    }
    // The values 1 and -1 are used as numbers as well: set_facing takes them and get_data reports
    // them.
    EXPECT_EQ(sizeof(Facing), 1u);
    EXPECT_EQ(static_cast<int>(Facing::Left), -1);
}

// ---- the steps ----

TEST(ApplyForces, WorkedExample) {
    // First step: velocity (3.5, 5.75) plus force (2, 1) is (5.5, 6.75), limited to (4, 6), which
    // moves the body from (0, -10) to (4, -4).
    ObjectState s = airborne(int_pt(0, -10), raw_pt(7 * one / 2, 23 * one / 4));
    s.gravity = raw(one / 2);
    s.max_air_speed = whole(4);
    s.max_fall_speed = whole(6);

    s.apply_force(int_pt(2, 1));
    EXPECT_EQ(s.force, int_pt(2, 1));

    s.apply_forces();
    EXPECT_EQ(s.velocity, int_pt(4, 6));
    EXPECT_EQ(s.position, int_pt(4, -4));
    EXPECT_FALSE(s.grounded);
    EXPECT_EQ(s.force, Point::zero());

    // Second step: with force cleared, velocity stays (4, 6) and the move reaches (8, 2). That is
    // below the ground, so y becomes 0, grounded is set and the vertical speed is dropped, while
    // the horizontal speed stays 4.
    s.apply_forces();
    EXPECT_EQ(s.position, int_pt(8, 0));
    EXPECT_EQ(s.velocity, int_pt(4, 0));
    EXPECT_TRUE(s.grounded);
    EXPECT_EQ(s.force, Point::zero());
}

// limit is a whole number that the test passes through whole(), while vx and expected_vx are raw
// values.
struct LimitCase {
    const char* what;
    bool grounded;
    std::int32_t limit;  // max_ground_speed or max_air_speed, whichever is active
    std::int64_t vx;
    std::int64_t expected_vx;
};

// When the magnitude of vx exceeds the active limit, vx becomes its sign times the limit. A
// negative limit is below any magnitude and therefore flips the direction: vx 3 with limit -2
// gives -2, and vx -3 gives 2. At rest the result stays 0.
TEST(ApplyForces, HorizontalLimit) {
    const LimitCase cases[] = {
        {"at the limit", false, 4, 4 * one, 4 * one},
        {"just over", false, 4, 4 * one + 1, 4 * one},
        {"negative over", false, 4, -5 * one, -4 * one},
        {"ground limit", true, 2, -3 * one, -2 * one},
        {"ground under", true, 2, one, one},
        {"zero ground limit", true, 0, 1, 0},
        {"negative air limit", false, -2, 3 * one, -2 * one},
        {"negative limit, leftward", false, -2, -3 * one, 2 * one},
        {"negative limit, at rest", false, -2, 0, 0},
    };
    for (const LimitCase& c : cases) {
        // High in the air, or on the ground, with no vertical motion.
        ObjectState s = ObjectState::make();
        s.position = c.grounded ? Point::zero() : int_pt(0, -100);
        s.grounded = c.grounded;
        s.velocity = raw_pt(c.vx, 0);
        // The inactive limit would give another answer if it were used.
        s.max_ground_speed = c.grounded ? whole(c.limit) : whole(100);
        s.max_air_speed = c.grounded ? whole(100) : whole(c.limit);
        s.apply_forces();
        EXPECT_EQ(s.velocity.x, raw(c.expected_vx)) << c.what;
        // x starts at 0 and one step adds the velocity, so the two being equal shows that the move
        // uses the limited speed and not the unlimited one.
        EXPECT_EQ(s.position.x, raw(c.expected_vx)) << c.what;
    }
}

TEST(ApplyForces, FallLimitOnlyInTheAir) {
    // In the air the fall speed is capped; upward speed is not.
    ObjectState air = airborne(int_pt(0, -100), int_pt(0, 9));
    // Only the fall limit is raised from its default of 1; vx is 0, so the horizontal limit plays
    // no part in these cases.
    air.max_fall_speed = whole(6);
    air.apply_forces();
    EXPECT_EQ(air.velocity.y, 6);

    ObjectState up = airborne(int_pt(0, -100), int_pt(0, -9));
    up.max_fall_speed = whole(6);
    up.apply_forces();
    EXPECT_EQ(up.velocity.y, -9);

    // On the ground downward speed is kept for the move, then zeroed on landing.
    ObjectState ground = ObjectState::make();
    ground.velocity = int_pt(0, 9);
    ground.max_fall_speed = whole(6);
    ground.apply_forces();
    EXPECT_EQ(ground.velocity.y, 0);
    EXPECT_EQ(ground.position, Point::zero());

    // The flag used for the limits is the one from before the move: taking
    // off from the ground is not limited by the air limit.
    ObjectState takeoff = ObjectState::make();
    takeoff.velocity = int_pt(3, -5);
    takeoff.max_ground_speed = whole(5);
    takeoff.max_air_speed = whole(1);
    takeoff.apply_forces();
    // Under the air limit vx 3 would have become 1. The unchanged -5 also shows that a step does
    // not add gravity, which is 1 here; it has to arrive through force.
    EXPECT_EQ(takeoff.velocity, int_pt(3, -5));
    EXPECT_FALSE(takeoff.grounded);
}

TEST(ApplyForces, AStepClampsAPositionBelowTheGround) {
    ObjectState s = ObjectState::make();
    s.position = int_pt(1, 5);  // written directly, not clamped
    // Velocity and force are zero, so the move adds nothing and the clamp alone brings y from 5 to
    // 0.
    s.apply_forces();
    EXPECT_EQ(s.position, int_pt(1, 0));
}

TEST(ApplyForces, FailingSumChangesNothing) {
    ObjectState s = busy_state();
    // The x sum, 1 + 1, would fit and only y overflows. An unchanged velocity therefore shows that
    // neither part is stored until both sums have succeeded.
    s.velocity = raw_pt(1, raw_max);
    s.force = raw_pt(1, 1);
    const ObjectState before = s;
    EXPECT_EQ(failure_of([&] { s.apply_forces(); }).message(), "attempt to add with overflow");
    EXPECT_TRUE(same_state(s, before));
}

TEST(ApplyForces, FailingLimitKeepsTheSum) {
    ObjectState s = busy_state();
    // The sum just fits: x reaches raw_min. Limiting then needs the magnitude of x, and raw_min
    // has no positive counterpart, so the step fails with the new velocity already stored and
    // force not yet cleared.
    s.velocity = raw_pt(raw_min + 1, 0);
    s.force = raw_pt(-1, 5);
    ObjectState expected = s;
    expected.velocity = raw_pt(raw_min, 5);
    EXPECT_EQ(failure_of([&] { s.apply_forces(); }).message(), "attempt to negate with overflow");
    EXPECT_TRUE(same_state(s, expected));

    // A limit that is itself the most negative number, times a sign of -1.
    ObjectState t = busy_state();
    // Magnitude 1 is over this limit, so the step computes -1 times raw_min, which does not fit.
    // The y of 2 is far above max_fall_speed, raw 41, yet stays uncapped: the horizontal limit is
    // worked out before the fall limit.
    t.max_air_speed = raw(raw_min);
    t.velocity = int_pt(-1, 0);
    t.force = int_pt(0, 2);
    expected = t;
    expected.velocity = int_pt(-1, 2);
    EXPECT_EQ(failure_of([&] { t.apply_forces(); }).message(), "overflow");
    EXPECT_TRUE(same_state(t, expected));
}

TEST(ApplyForces, FailingMoveKeepsTheLimitedVelocity) {
    ObjectState s = busy_state();
    // x is one whole unit short of the maximum. The sum 50 + 1 is limited to 3, and adding 3 to
    // the position overflows. The limited velocity stays, while position and force keep their old
    // values.
    s.position = raw_pt(raw_max - one, -100 * one);
    s.velocity = int_pt(50, 0);
    s.force = int_pt(1, 0);
    s.max_air_speed = whole(3);
    ObjectState expected = s;
    expected.velocity = int_pt(3, 0);
    EXPECT_EQ(failure_of([&] { s.apply_forces(); }).message(), "attempt to add with overflow");
    EXPECT_TRUE(same_state(s, expected));
}

TEST(ApplyForcesNoLimit, RefreshesGroundedBeforeTheMove) {
    ObjectState s = airborne(int_pt(0, -1), int_pt(0, 5));
    s.max_fall_speed = whole(1);
    // The flag is set from y -1 before the move, so it stays false. The move to y 4 is clamped to
    // 0, but the speed of 5 survives, which is also past max_fall_speed 1.
    s.apply_forces_no_limit();
    EXPECT_EQ(s.position, int_pt(0, 0));
    EXPECT_EQ(s.velocity, int_pt(0, 5));
    EXPECT_FALSE(s.grounded);

    // Landing is noticed one call late: this call finds y at 0, sets the flag and clears the
    // vertical speed. Callers that need the flag right after a move must refresh it with
    // update_grounded.
    s.apply_forces_no_limit();
    EXPECT_TRUE(s.grounded);
    EXPECT_EQ(s.velocity, int_pt(0, 0));
    EXPECT_EQ(s.force, Point::zero());
}

TEST(ApplyForcesNoLimit, IgnoresTheLimits) {
    // Both speed limits keep their default of 1 here, so a limited step would have cut this
    // velocity.
    ObjectState s = airborne(int_pt(0, -100), int_pt(50, 40));
    s.force = int_pt(1, 1);
    s.apply_forces_no_limit();
    EXPECT_EQ(s.velocity, int_pt(51, 41));
    EXPECT_EQ(s.position, int_pt(51, -59));
    EXPECT_EQ(s.force, Point::zero());
}

TEST(ApplyForcesNoLimit, FailuresKeepTheRefreshedFlag) {
    // The stale flag says grounded; the position says otherwise.
    ObjectState s = busy_state();
    s.grounded = true;
    // The refresh of the flag comes first, so it remains even though the x sum then overflows.
    // Velocity and force are left as they were.
    s.velocity = raw_pt(raw_max, 0);
    s.force = raw_pt(1, 0);
    ObjectState expected = s;
    expected.grounded = false;
    EXPECT_EQ(failure_of([&] { s.apply_forces_no_limit(); }).message(),
              "attempt to add with overflow");
    EXPECT_TRUE(same_state(s, expected));

    ObjectState t = busy_state();
    t.grounded = true;
    // Here the sum succeeds, giving x -65537 raw, but the position is only 65536 raw units above
    // the minimum. The move misses by one unit, after the flag and the velocity have been stored.
    t.position = raw_pt(raw_min + one, -one);
    t.velocity = int_pt(-1, 0);
    t.force = raw_pt(-1, 3);
    expected = t;
    expected.grounded = false;
    expected.velocity = raw_pt(-one - 1, 3);
    EXPECT_EQ(failure_of([&] { t.apply_forces_no_limit(); }).message(),
              "attempt to add with overflow");
    EXPECT_TRUE(same_state(t, expected));
}

// ---- forces and gravity ----

TEST(ApplyForce, GroundDropsOnlyTheDownwardPart) {
    // Down is positive y. A grounded body ignores a push into the ground, so (2, 5) adds only (2,
    // 0), while the upward (0, -5) is accepted so that a jump can start.
    ObjectState s = ObjectState::make();
    s.apply_force(int_pt(2, 5));
    EXPECT_EQ(s.force, int_pt(2, 0));
    s.apply_force(int_pt(0, -5));
    EXPECT_EQ(s.force, int_pt(2, -5));

    ObjectState air = airborne(int_pt(0, -1), Point::zero());
    air.apply_force(int_pt(0, 5));
    EXPECT_EQ(air.force, int_pt(0, 5));
}

TEST(ApplyForce, FailingSumChangesNothing) {
    ObjectState s = busy_state();
    // busy_state is airborne, so the downward 1 is not dropped and overflows y. The x part would
    // fit, but it is not stored on its own.
    s.force = raw_pt(0, raw_max);
    const ObjectState before = s;
    EXPECT_EQ(failure_of([&] { s.apply_force(int_pt(1, 1)); }).message(),
              "attempt to add with overflow");
    EXPECT_TRUE(same_state(s, before));
}

TEST(ApplyForceRelative, MirrorsWhileFacingLeft) {
    ObjectState s = airborne(int_pt(0, -1), Point::zero());
    s.apply_force_relative(int_pt(2, 3));
    EXPECT_EQ(s.force, int_pt(2, 3));
    // Facing left turns (2, 3) into (-2, 3), so the total goes from (2, 3) to (0, 6). Only x is
    // mirrored.
    s.set_facing(-1);
    s.apply_force_relative(int_pt(2, 3));
    EXPECT_EQ(s.force, int_pt(0, 6));

    ObjectState t = busy_state();  // facing Left
    const ObjectState before = t;
    // Mirroring comes before the addition, so a vector that cannot be mirrored leaves force
    // untouched.
    EXPECT_EQ(failure_of([&] { t.apply_force_relative(raw_pt(raw_min, 0)); }).message(),
              "overflow");
    EXPECT_TRUE(same_state(t, before));
}

// vy is the raw speed before the call and expected_fy the raw force after it: apply_grav adds to
// force, and velocity changes only at the next step.
struct GravCase {
    const char* what;
    bool grounded;
    std::int64_t vy;
    std::int64_t expected_fy;
};

// Gravity is added only while airborne and with vy strictly below max_fall_speed. At vy 2 with
// limit 3 the force gains the full 0.5, and at exactly 3 it gains nothing. A rising body has a
// negative vy, so it is below the limit.
TEST(ApplyGrav, AddsGravityInTheAirBelowTheFallLimit) {
    const GravCase cases[] = {
        {"on the ground", true, 0, 0},         {"falling slowly", false, 2 * one, one / 2},
        {"rising", false, -8 * one, one / 2},  {"at the limit", false, 3 * one, 0},
        {"over the limit", false, 4 * one, 0},
    };
    for (const GravCase& c : cases) {
        ObjectState s = airborne(int_pt(0, -10), raw_pt(0, c.vy));
        s.grounded = c.grounded;
        s.gravity = raw(one / 2);
        s.max_fall_speed = whole(3);
        s.apply_grav();
        EXPECT_EQ(s.force, raw_pt(0, c.expected_fy)) << c.what;
    }
}

TEST(ApplyGravCustom, UsesItsOwnGravityAndLimit) {
    ObjectState s = airborne(int_pt(0, -10), int_pt(0, 3));
    // These values would make a difference if they were used: 3 is below 100, so the state's own
    // gravity would add 7.
    s.gravity = whole(7);
    s.max_fall_speed = whole(100);
    s.apply_grav_custom(whole(2), whole(3));
    EXPECT_EQ(s.force, Point::zero());  // 3 is not less than 3

    // One raw unit below the limit is enough for the full gravity of 2 to be added; it is not cut
    // to fit under the limit.
    s.velocity = raw_pt(0, 3 * one - 1);
    s.apply_grav_custom(whole(2), whole(3));
    EXPECT_EQ(s.force, int_pt(0, 2));
    EXPECT_EQ(s.gravity, 7);
    EXPECT_EQ(s.max_fall_speed, 100);

    ObjectState t = busy_state();
    // The test for air and speed passes, since vy is raw -9, so the addition is reached and
    // overflows by one.
    t.force = raw_pt(0, raw_max);
    const ObjectState before = t;
    EXPECT_EQ(failure_of([&] { t.apply_grav_custom(raw(1), whole(5)); }).message(),
              "attempt to add with overflow");
    EXPECT_TRUE(same_state(t, before));
}

// ---- friction ----

struct FricCase {
    const char* what;
    bool grounded;
    std::int64_t vx;
    std::int64_t expected_vx;
};

// The amount removed is the magnitude of vx / limit * factor, taken toward zero. On the ground 3 /
// 4 * 0.5 is 0.375, leaving 2.625; in the air 3 / 2 * 0.5 is 0.75, leaving 2.25. Very small speeds
// lose nothing because the amount falls below one raw unit, so friction alone does not bring a
// body to a full stop.
TEST(ApplyFric, RemovesSpeedOverLimitTimesFactor) {
    const FricCase cases[] = {
        {"ground: 3 / 4 * 0.5", true, 3 * one, 172032},  // 2.625
        {"ground, leftward", true, -3 * one, -172032},   // -2.625
        {"air: 3 / 2 * 0.5", false, 3 * one, 147456},    // 2.25
        {"air, leftward", false, -3 * one, -147456},
        {"at rest", true, 0, 0},
        {"small speed", true, 1, 1},       // raw 1 / 4 is 0
        {"floored product", false, 3, 3},  // raw 1 * 0.5 floors to 0
    };
    for (const FricCase& c : cases) {
        ObjectState s = ObjectState::make();
        s.grounded = c.grounded;
        // The vertical speed of 5 must come through unchanged, since this friction works on x
        // only.
        s.velocity = raw_pt(c.vx, 5 * one);
        s.max_ground_speed = whole(4);
        s.ground_friction = raw(one / 2);
        s.max_air_speed = whole(2);
        s.air_friction = raw(one / 2);
        s.apply_fric();
        EXPECT_EQ(s.velocity, raw_pt(c.expected_vx, 5 * one)) << c.what;
    }
}

TEST(ApplyFric, TheFrictionsCanBeCalledDirectly) {
    // apply_fric chooses by the grounded flag; the two functions under it do not look at the flag,
    // so the caller decides which surface counts.
    ObjectState s = ObjectState::make();  // grounded, yet air friction applies
    s.velocity = int_pt(3, 0);
    s.max_air_speed = whole(2);
    s.air_friction = raw(one / 2);
    s.apply_air_fric();
    EXPECT_EQ(s.velocity.x, raw(147456));

    ObjectState t = airborne(int_pt(0, -1), int_pt(3, 0));
    t.max_ground_speed = whole(4);
    t.ground_friction = raw(one / 2);
    t.apply_ground_fric();
    EXPECT_EQ(t.velocity.x, raw(172032));
}

struct FricFailCase {
    const char* what;
    bool grounded;
    std::int64_t vx;
    std::int64_t limit;
    std::int64_t factor;
    std::string_view message;
};

// Each row makes a different stage fail: negation for the magnitude, division, product,
// subtraction. The division runs even at speed 0, so a zero limit fails for a resting body too.
// The new speed is stored last, which is why no failure leaves a trace.
TEST(ApplyFric, FailuresChangeNothing) {
    const FricFailCase cases[] = {
        {"zero ground limit at rest", true, 0, 0, one, "attempt to divide by zero"},
        {"zero air limit", false, 5 * one, 0, one, "attempt to divide by zero"},
        {"most negative speed", true, raw_min, one, one, "attempt to negate with overflow"},
        {"quotient", false, raw_max, 1, one, "overflow"},
        {"product", true, raw_max, one, 2 * one, "overflow"},
        // 1 - (1 / 1 * min) * 1 leaves the range.
        {"difference", false, one, one, raw_min, "attempt to subtract with overflow"},
    };
    for (const FricFailCase& c : cases) {
        ObjectState s = busy_state();
        s.grounded = c.grounded;
        s.velocity = raw_pt(c.vx, 0);
        (c.grounded ? s.max_ground_speed : s.max_air_speed) = raw(c.limit);
        (c.grounded ? s.ground_friction : s.air_friction) = raw(c.factor);
        const ObjectState before = s;
        EXPECT_EQ(failure_of([&] { s.apply_fric(); }).message(), c.message) << c.what;
        EXPECT_TRUE(same_state(s, before)) << c.what;
    }
}

struct FullFricCase {
    std::int64_t v;
    std::int64_t f;
    std::int64_t expected;
};

// f is both the threshold and the fraction. Only a magnitude strictly above f is slowed, by v * f:
// 196608 * 6554 / 65536 floors to 19662, leaving 176946. The product keeps the sign of v and
// floors downward, so a leftward speed can lose one raw unit more than the same speed rightward.
TEST(ApplyFullFric, RemovesTheFractionAboveTheThreshold) {
    const FullFricCase cases[] = {
        {3 * one, 6554, 176946},
        {-3 * one, 6554, -176946},
        {6554, 6554, 6554},    // equal to f: untouched
        {-6554, 6554, -6554},  // magnitude equal to f
        {6555, 6554, 6555 - 655},
        {-6555, 6554, -6555 + 656},  // the product floors: -655.5 becomes -656
        {one, 0, one},               // f 0 removes nothing
    };
    for (const FullFricCase& c : cases) {
        ObjectState s = ObjectState::make();
        // The 77 marks the axis that must stay untouched; apply_y_fric below applies the same rule
        // to y, with the marker in x.
        s.velocity = raw_pt(c.v, 77);
        s.apply_full_fric(raw(c.f));
        EXPECT_EQ(s.velocity, raw_pt(c.expected, 77)) << c.v << " " << c.f;

        ObjectState t = ObjectState::make();
        t.velocity = raw_pt(77, c.v);
        t.apply_y_fric(raw(c.f));
        EXPECT_EQ(t.velocity, raw_pt(77, c.expected)) << c.v << " " << c.f;
    }
}

// The magnitude is taken before the comparison with f, so raw_min fails whatever f is. In the last
// row the product still fits, and only subtracting it from v overflows.
TEST(ApplyFullFric, FailuresChangeNothing) {
    struct Case {
        std::int64_t v, f;
        std::string_view message;
    };
    const Case cases[] = {
        {raw_min, one, "attempt to negate with overflow"},
        {raw_max, 2 * one, "overflow"},
        // A negative f passes the test; 2 - 2 * f then leaves the range.
        {2 * one, -(raw_max / 2), "attempt to subtract with overflow"},
    };
    for (const Case& c : cases) {
        ObjectState s = busy_state();
        s.velocity = raw_pt(c.v, 0);
        ObjectState before = s;
        EXPECT_EQ(failure_of([&] { s.apply_full_fric(raw(c.f)); }).message(), c.message);
        EXPECT_TRUE(same_state(s, before));

        ObjectState t = busy_state();
        t.velocity = raw_pt(0, c.v);
        before = t;
        EXPECT_EQ(failure_of([&] { t.apply_y_fric(raw(c.f)); }).message(), c.message);
        EXPECT_TRUE(same_state(t, before));
    }
}

// ---- pushback ----

TEST(ApplyPushback, MovesThenDecays) {
    // Each call moves by the current pushback times the direction and only then takes off 0.55,
    // raw 36045. From 131072 this leaves 95027, 58982 and 22937. The last is less than one decay,
    // so the fourth call moves by it and leaves 0 instead of crossing into negative values.
    ObjectState s = ObjectState::make();
    s.pushback = whole(2);
    const std::int64_t before_each[] = {131072, 95027, 58982, 22937};
    std::int64_t x = 0;
    for (std::int64_t p : before_each) {
        EXPECT_EQ(s.pushback, raw(p));
        s.apply_pushback(-1);
        x -= p;
        EXPECT_EQ(s.position, raw_pt(x, 0));
    }
    EXPECT_EQ(x, -308018);
    EXPECT_EQ(s.pushback, 0);
}

struct PushbackCase {
    std::int64_t pushback;
    std::int32_t dir;
    std::int64_t moved;
    std::int64_t left;
};

// The decay works on the magnitude, so a negative pushback rises toward 0: -2 becomes -2 + 0.55.
// dir is a plain factor and not just a sign, so 3 moves the body three times as far.
TEST(ApplyPushback, DecayEdges) {
    const PushbackCase cases[] = {
        {36045, 1, 36045, 0},  // exactly 0.55: spent
        {36046, 1, 36046, 1},  // the remaining raw 1 goes on the next call
        {1, 1, 1, 0},
        {-36046, 1, -36046, -1},
        {-2 * one, 3, -6 * one, -2 * one + 36045},
        {2 * one, 0, 0, 2 * one - 36045},  // dir 0 decays without moving
    };
    for (const PushbackCase& c : cases) {
        // At y -1 the ground clamp has no effect, so the expected position changes in x only.
        ObjectState s = airborne(int_pt(0, -1), Point::zero());
        s.pushback = raw(c.pushback);
        s.apply_pushback(c.dir);
        EXPECT_EQ(s.position, raw_pt(c.moved, -one)) << c.pushback;
        EXPECT_EQ(s.pushback, raw(c.left)) << c.pushback;
        EXPECT_FALSE(s.grounded);
    }
}

TEST(ApplyPushback, Failures) {
    // The product overflows: nothing moves.
    ObjectState s = busy_state();
    // Half the maximum fits, but three times it does not. The product comes before the move and
    // the decay, so both are skipped.
    s.pushback = raw(raw_max / 2);
    ObjectState before = s;
    EXPECT_EQ(failure_of([&] { s.apply_pushback(3); }).message(), "overflow");
    EXPECT_TRUE(same_state(s, before));

    // The move overflows: nothing changes.
    ObjectState t = busy_state();
    t.position = raw_pt(raw_max, 0);
    // The product, 1, is fine and the move overflows by one raw unit. The pushback is not decayed
    // for a move that did not happen.
    t.pushback = raw(1);
    before = t;
    EXPECT_EQ(failure_of([&] { t.apply_pushback(1); }).message(), "attempt to add with overflow");
    EXPECT_TRUE(same_state(t, before));

    // The most negative pushback moves the body, then its magnitude fails.
    ObjectState u = busy_state();
    // Starting at x 5 keeps the sum with raw_min in range, so the move is stored. The decay then
    // needs the magnitude of raw_min, which does not exist, and the pushback stays as it was.
    u.position = raw_pt(5, -one);
    u.pushback = raw(raw_min);
    ObjectState expected = u;
    expected.position = raw_pt(raw_min + 5, -one);
    EXPECT_EQ(failure_of([&] { u.apply_pushback(1); }).message(),
              "attempt to negate with overflow");
    EXPECT_TRUE(same_state(u, expected));
}

TEST(AddPushback, AddsOnlyBelowTen) {
    // The test looks at the magnitude already stored, not at the sum: 9 is below 10, so adding 5
    // gives 14. From then on nothing is added, not even -5, until the pushback has decayed below
    // 10.
    ObjectState s = ObjectState::make();
    s.add_pushback(whole(9));
    s.add_pushback(whole(5));
    EXPECT_EQ(s.pushback, 14);
    s.add_pushback(whole(5));
    s.add_pushback(whole(-5));
    EXPECT_EQ(s.pushback, 14);

    ObjectState t = ObjectState::make();
    t.pushback = raw(10 * one - 1);
    t.add_pushback(whole(-3));
    EXPECT_EQ(t.pushback, raw(7 * one - 1));
    // The magnitude is exactly 10, so the addition is refused although 3 would bring it closer to
    // 0.
    t.pushback = whole(-10);
    t.add_pushback(whole(3));
    EXPECT_EQ(t.pushback, -10);
}

TEST(AddPushback, FailuresChangeNothing) {
    ObjectState s = busy_state();
    // The magnitude check itself fails here, before the addition is tried. In the second case 9
    // passes the check and the sum overflows.
    s.pushback = raw(raw_min);
    ObjectState before = s;
    EXPECT_EQ(failure_of([&] { s.add_pushback(whole(1)); }).message(),
              "attempt to negate with overflow");
    EXPECT_TRUE(same_state(s, before));

    ObjectState t = busy_state();
    t.pushback = whole(9);
    before = t;
    EXPECT_EQ(failure_of([&] { t.add_pushback(raw(raw_max)); }).message(),
              "attempt to add with overflow");
    EXPECT_TRUE(same_state(t, before));
}

// ---- facing and mirroring ----

TEST(SetFacing, AcceptsOnlyOneAndMinusOne) {
    ObjectState s = ObjectState::make();
    s.set_facing(-1);
    EXPECT_EQ(s.facing, Facing::Left);
    s.set_facing(-1);
    EXPECT_EQ(s.facing, Facing::Left);
    s.set_facing(1);
    EXPECT_EQ(s.facing, Facing::Right);

    for (Facing start : {Facing::Right, Facing::Left}) {
        // 255 matters because Facing is one byte wide: cut down to a signed byte it would be -1,
        // so the check must be made on the full 32-bit value.
        for (std::int32_t dir : {0, 2, -2, 255, INT32_MIN, INT32_MAX}) {
            ObjectState t = busy_state();
            t.facing = start;
            const ObjectState before = t;
            const Failure f = failure_of([&] { t.set_facing(dir); });
            EXPECT_EQ(f.message(), "invalid facing direction") << dir;
            EXPECT_TRUE(reported_at(f, log_positions::facing)) << dir;
            EXPECT_TRUE(same_state(t, before)) << dir;
        }
    }
}

TEST(Mirror, NegatesXWhileFacingLeft) {
    ObjectState s = busy_state();
    s.facing = Facing::Right;
    EXPECT_EQ(s.mirror(int_pt(2, 3)), int_pt(2, 3));
    // Facing right returns the vector as it is, so even an x that has no negative counterpart
    // passes. Facing left, the same x fails, while a y of raw_min is fine because y is not
    // negated.
    EXPECT_EQ(s.mirror(raw_pt(raw_min, 0)), raw_pt(raw_min, 0));
    s.facing = Facing::Left;
    EXPECT_EQ(s.mirror(int_pt(2, 3)), int_pt(-2, 3));
    EXPECT_EQ(s.mirror(raw_pt(-1, raw_min)), raw_pt(1, raw_min));
    EXPECT_EQ(failure_of([&] { s.mirror(raw_pt(raw_min, 0)); }).message(), "overflow");
}

// ---- position ----

TEST(SetPosition, ClampsToTheGroundWithoutTouchingTheFlag) {
    struct Case {
        Point p, stored;
    };
    const Case cases[] = {
        {int_pt(3, 7), int_pt(3, 0)},   {int_pt(3, -7), int_pt(3, -7)},
        {int_pt(3, 0), int_pt(3, 0)},   {raw_pt(-1, 1), raw_pt(-1, 0)},
        {raw_pt(0, -1), raw_pt(0, -1)},
    };
    // Both starting flags are tried because a clamp to the ground does not count as landing:
    // grounded keeps its value until something refreshes it.
    for (bool grounded : {true, false}) {
        for (const Case& c : cases) {
            ObjectState s = ObjectState::make();
            s.grounded = grounded;
            s.set_position(c.p);
            EXPECT_EQ(s.position, c.stored);
            EXPECT_EQ(s.grounded, grounded);
        }
    }
}

TEST(MoveDirectly, AddsAndClamps) {
    ObjectState s = ObjectState::make();
    s.position = int_pt(1, 5);  // written directly
    s.grounded = false;
    // A move by zero still runs the clamp, so y 5 becomes 0. The flag stays false even though the
    // body is now on the ground.
    s.move_directly(Point::zero());
    EXPECT_EQ(s.position, int_pt(1, 0));
    EXPECT_FALSE(s.grounded);
    s.move_directly(int_pt(-2, -3));
    EXPECT_EQ(s.position, int_pt(-1, -3));
    s.move_directly_relative(int_pt(2, 1));
    EXPECT_EQ(s.position, int_pt(1, -2));
    s.set_facing(-1);
    // Facing left the vector becomes (-2, 1), so (1, -2) moves to (-1, -1).
    s.move_directly_relative(int_pt(2, 1));
    EXPECT_EQ(s.position, int_pt(-1, -1));
}

TEST(MoveDirectly, FailuresChangeNothing) {
    ObjectState s = busy_state();
    // x would fit at 2, but y drops below the minimum, and the position is stored only once both
    // sums are done.
    s.position = raw_pt(1, raw_min);
    ObjectState before = s;
    EXPECT_EQ(failure_of([&] { s.move_directly(raw_pt(1, -1)); }).message(),
              "attempt to add with overflow");
    EXPECT_TRUE(same_state(s, before));

    ObjectState t = busy_state();  // facing Left
    before = t;
    EXPECT_EQ(failure_of([&] { t.move_directly_relative(raw_pt(raw_min, 0)); }).message(),
              "overflow");
    EXPECT_TRUE(same_state(t, before));
}

// Grounded means y is 0 or more. One raw unit above the ground, y -1, already counts as airborne,
// and a y below the ground counts as grounded without being clamped.
TEST(UpdateGrounded, FollowsThePosition) {
    struct Case {
        std::int64_t y;
        bool grounded;
    };
    for (const Case c : {Case{0, true}, Case{-1, false}, Case{one, true}, Case{raw_min, false}}) {
        for (bool start : {true, false}) {
            ObjectState s = ObjectState::make();
            s.position = raw_pt(0, c.y);
            s.grounded = start;
            s.update_grounded();
            EXPECT_EQ(s.grounded, c.grounded) << c.y;
            EXPECT_EQ(s.position, raw_pt(0, c.y));
        }
    }
}

// ---- the rest ----

TEST(ResetMomentum, ClearsOnlyVelocityAndForce) {
    // Pushback is kept apart from velocity and force, so a body that is being pushed back
    // continues to slide after the reset.
    ObjectState s = busy_state();
    ObjectState expected = s;
    expected.velocity = Point::zero();
    expected.force = Point::zero();
    s.reset_momentum();
    EXPECT_TRUE(same_state(s, expected));
}

TEST(SetVelAndGrounded, StoreTheirValue) {
    ObjectState s = busy_state();
    ObjectState expected = s;
    // The setters check nothing: these speeds are far beyond the limits of busy_state, and
    // grounded becomes true while y is -5. The next update_grounded or step brings the flag back
    // in line with the position.
    expected.velocity = raw_pt(raw_min, raw_max);
    expected.grounded = true;
    s.set_vel(raw_pt(raw_min, raw_max));
    s.set_grounded(true);
    EXPECT_TRUE(same_state(s, expected));
}

TEST(ObjectStateCopy, CopiesEveryField) {
    const ObjectState source = busy_state();
    ObjectState target = ObjectState::make();
    target = source;
    EXPECT_TRUE(same_state(target, source));
    // Changing the copy must leave the source at its own force, which shows that the two states
    // share no storage for it.
    target.apply_force(int_pt(1, 0));
    EXPECT_EQ(source.force, raw_pt(11, 13));
}

}  // namespace
}  // namespace qx::test
