// QxObject's methods, each checked by what it does to the state or to the
// snapshot that get_data hands out.
#include <gtest/gtest.h>

#include <string>

#include "src/log_positions.hpp"
#include "tests/unit/char/support.hpp"

namespace qx::test {
namespace {

// The snapshot's fields other than position_float, as a script reads them.
struct Snapshot {
    std::int32_t x, y;
    // Copies, because the reply that the texts are viewed from is local to snapshot() and gone
    // once it returns.
    std::string vel_x, vel_y;
    std::int64_t facing;
    bool grounded;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both snapshots when an EXPECT_EQ
// fails; without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    return os << "(" << s.x << ", " << s.y << ") vel (" << s.vel_x << ", " << s.vel_y << ") facing "
              << s.facing << (s.grounded ? " grounded" : " in the air");
}

Snapshot snapshot(const QxObject& object) {
    const GetDataReply reply = object.get_data();
    const ObjectData& d = reply.object_data;
    return {d.position_x, d.position_y, std::string(d.vel_x.view()), std::string(d.vel_y.view()),
            d.facing,     d.grounded};
}

TEST(CharObject, NewObjectIsAtRestOnTheGround) {
    const QxObject object = QxObject::create(nullptr);
    EXPECT_EQ(object.get_facing(), Facing::Right);
    EXPECT_TRUE(object.is_grounded());
    EXPECT_EQ(object.get_x_vel_int(), 0);
    EXPECT_EQ(object.get_id(), 1);
    EXPECT_EQ(snapshot(object), (Snapshot{0, 0, "0", "0", 1, true}));
    EXPECT_TRUE(same_state(object.state, ObjectState::make()));
}

TEST(CharObject, SetIdStoresAnyValue) {
    QxObject object = QxObject::create(nullptr);
    object.set_id(nullptr, -5);
    EXPECT_EQ(object.get_id(), -5);
}

// A script drives a fall through the methods: two steps with limits bring
// the body from the air onto the ground.
TEST(CharObject, TwoStepsWithLimitsLandTheBody) {
    QxObject object = QxObject::create(nullptr);
    object.set_gravity(L"0.5");
    object.set_max_air_speed(L"4");
    object.set_max_fall_speed(L"6");
    object.set_position(0, -10);
    object.set_vel(L"3.5", L"5.75");
    object.set_grounded(false);

    object.apply_force(2, 1);
    EXPECT_EQ(object.state.force, Point::from_ints(2, 1));

    object.apply_forces();
    // x: 3.5 + 2 = 5.5 is cut to the air limit 4. y: 5.75 + 1 already passes the fall limit and is
    // cut to 6. The cut velocity then moves (0, -10) to (4, -4); negative y is above the ground.
    EXPECT_EQ(snapshot(object), (Snapshot{4, -4, "4", "6", 1, false}));
    // The step uses the force up, or the next one would add it a second time.
    EXPECT_EQ(object.state.force, Point::zero());

    object.apply_forces();
    // -4 + 6 = 2 would lie below the ground at 0, so y stops at 0, the fall speed is cleared and
    // the body counts as grounded.
    EXPECT_EQ(snapshot(object), (Snapshot{8, 0, "4", "0", 1, true}));
    EXPECT_EQ(object.state.force, Point::zero());
}

TEST(CharObject, StepWithoutLimitsRefreshesGroundedBeforeTheMove) {
    QxObject object = QxObject::create(nullptr);
    // Only the position changes here; the flag still says grounded from create().
    object.set_position(0, -1);
    object.set_vel(L"0", L"5");
    object.apply_forces_no_limit();
    // The flag is refreshed while y is still -1, so it reads false even though the move ends on
    // the ground: -1 + 5 = 4 is clamped to 0. The fall speed 5 survives this step.
    EXPECT_EQ(snapshot(object), (Snapshot{0, 0, "0", "5", 1, false}));
    object.apply_forces_no_limit();
    // Now y is 0 before the move, so the flag turns true and the fall speed is cleared.
    EXPECT_EQ(snapshot(object), (Snapshot{0, 0, "0", "0", 1, true}));
}

TEST(CharObject, GravityActsOnlyInTheAirBelowTheLimit) {
    QxObject object = QxObject::create(nullptr);
    object.set_gravity(L"0.5");
    object.apply_grav();  // grounded: nothing
    EXPECT_EQ(object.state.force, Point::zero());

    object.set_grounded(false);
    object.apply_grav();
    // The speed 0 is below the new object's fall limit of 1, so the state's gravity 0.5 is added.
    EXPECT_EQ(object.state.force, pt("0", "0.5"));

    // The custom form uses its own numbers, not the state's.
    object.set_vel(L"0", L"3");
    object.apply_grav_custom(L"2", L"3");  // 3 is not below 3
    EXPECT_EQ(object.state.force, pt("0", "0.5"));
    object.set_vel(L"0", L"2.99998");
    object.apply_grav_custom(L"2", L"3");
    // 2.99998 is just below 3, so the custom 2 is added to the 0.5 already there.
    EXPECT_EQ(object.state.force, pt("0", "2.5"));
    EXPECT_EQ(object.state.gravity, num("0.5"));
    EXPECT_EQ(object.state.max_fall_speed, num("1"));
}

TEST(CharObject, ForcesAddUpWithoutDownwardPartOnTheGround) {
    QxObject object = QxObject::create(nullptr);
    object.apply_force(0, 5);
    EXPECT_EQ(object.state.force, Point::zero());
    object.apply_force(3, -5);
    object.apply_force_str(L"0.5", L"1.25");  // downward part dropped again
    EXPECT_EQ(object.state.force, pt("3.5", "-5"));
    object.set_grounded(false);
    object.apply_force_str(L"-1", L"1.25");
    // In the air the downward part counts: 3.5 - 1 = 2.5 and -5 + 1.25 = -3.75.
    EXPECT_EQ(object.state.force, pt("2.5", "-3.75"));
}

TEST(CharObject, RelativeForcesAndMovesMirrorByFacing) {
    QxObject object = QxObject::create(nullptr);
    object.apply_force_relative(2, -3);
    object.move_directly_relative(2, -3);
    EXPECT_EQ(object.state.force, Point::from_ints(2, -3));
    EXPECT_EQ(object.state.position, Point::from_ints(2, -3));

    object.set_facing(-1);
    EXPECT_EQ(object.get_facing(), Facing::Left);
    object.apply_force_relative(2, -3);
    object.apply_force_relative_str(L"0.5", L"-1");
    object.move_directly_relative(2, -3);
    object.move_directly_relative_str(L"0.5", L"-1");
    // Facing left negates x and leaves y alone: 2 - 2 - 0.5 = -0.5 and -3 - 3 - 1 = -7.
    EXPECT_EQ(object.state.force, pt("-0.5", "-7"));
    EXPECT_EQ(object.state.position, pt("-0.5", "-7"));
    EXPECT_EQ(snapshot(object).facing, -1);

    object.set_facing(1);
    EXPECT_EQ(object.get_facing(), Facing::Right);
}

TEST(CharObject, InvalidFacingFailsAndKeepsTheFacing) {
    // Only 1 and -1 are directions; 0 and the values just past them must be refused.
    for (const std::int32_t dir : {0, 2, -2}) {
        QxObject object = busy_object();
        const QxObject before = object;
        const Failure failure = failure_of([&] { object.set_facing(dir); });
        EXPECT_EQ(failure.message(), "invalid facing direction") << dir;
        EXPECT_TRUE(reported_at(failure, log_positions::facing));
        EXPECT_TRUE(same_state(object.state, before.state));
    }
}

// The position setters store as given; only a move clamps to the ground.
TEST(CharObject, SetPositionStoresBelowTheGroundUntilAMove) {
    QxObject object = QxObject::create(nullptr);
    object.set_grounded(false);
    object.set_position(3, 7);
    EXPECT_EQ(object.state.position, Point::from_ints(3, 7));
    EXPECT_FALSE(object.is_grounded());
    object.move_directly(0, 0);
    // Even a move by zero clamps, so 7 becomes 0. The flag is not refreshed by it.
    EXPECT_EQ(object.state.position, Point::from_ints(3, 0));
    EXPECT_FALSE(object.is_grounded());

    object.set_position_str(L"1.5", L"2.25");
    EXPECT_EQ(object.state.position, pt("1.5", "2.25"));
    object.move_directly_str(L"0.5", L"-0.25");
    EXPECT_EQ(object.state.position, pt("2", "0"));
    object.move_directly(1, -4);
    EXPECT_EQ(object.state.position, Point::from_ints(3, -4));
    EXPECT_FALSE(object.is_grounded());
}

TEST(CharObject, SetXChangesOnlyX) {
    QxObject object = busy_object();
    QxObject expected = object;
    expected.state.position.x = FixedNum::from_int(5);
    object.set_x(5);
    EXPECT_TRUE(same_state(object.state, expected.state));
    object.set_x(-2147483647 - 1);
    EXPECT_EQ(object.state.position.x, FixedNum::from_int(-2147483647 - 1));
}

TEST(CharObject, GroundedFlagFollowsPositionOnlyOnUpdate) {
    QxObject object = QxObject::create(nullptr);
    object.set_position(0, -1);
    // The flag is a stored value, not worked out from y: it stays true above the ground until
    // update_grounded().
    EXPECT_TRUE(object.is_grounded());
    object.update_grounded();
    EXPECT_FALSE(object.is_grounded());
    object.set_position(0, 0);
    object.update_grounded();
    EXPECT_TRUE(object.is_grounded());
    object.set_grounded(false);
    EXPECT_FALSE(object.is_grounded());
}

TEST(CharObject, ResetMomentumKeepsPositionPushbackAndFlags) {
    QxObject object = busy_object();
    QxObject expected = object;
    expected.state.velocity = Point::zero();
    expected.state.force = Point::zero();
    object.reset_momentum();
    EXPECT_TRUE(same_state(object.state, expected.state));
}

// With pushback 2 and dir -1 four calls move the body by -2, then by about
// -1.45, -0.9 and -0.35, and the pushback is spent.
TEST(CharObject, PushbackMovesThenDecays) {
    QxObject object = QxObject::create(nullptr);
    object.add_pushback(L"2");
    for (int i = 0; i < 4; ++i) object.apply_pushback(-1);
    // In units of 1/65536 the four moves are 131072, 95027, 58982 and 22937, each 36045 (about
    // 0.55) less than the one before; they add up to 308018.
    EXPECT_EQ(object.state.position.x.raw(), -308018);
    // The last 0.35 is less than one decay step, so the rest is held at zero instead of turning
    // negative.
    EXPECT_EQ(object.state.pushback, FixedNum::zero());

    object.add_pushback(L"9");
    // The limit looks at the pushback before the addition: 9 is below 10, so 5 is still added and
    // the sum may pass 10.
    object.add_pushback(L"5");
    EXPECT_EQ(object.state.pushback, FixedNum::from_int(14));
    object.add_pushback(L"-5");  // ignored at 10 or more
    EXPECT_EQ(object.state.pushback, FixedNum::from_int(14));
}

TEST(CharObject, FrictionFollowsTheGroundedFlag) {
    QxObject object = QxObject::create(nullptr);
    object.set_max_ground_speed(L"4");
    object.set_ground_friction(L"0.5");
    object.set_max_air_speed(L"2");
    object.set_air_friction(L"0.5");
    object.set_vel(L"3", L"1");
    object.apply_fric();  // 3 - (3 / 4) * 0.5
    EXPECT_EQ(snapshot(object).vel_x, "2.625");
    object.set_vel(L"-3", L"1");
    // The flag picks the air limit and the air friction. The speed 3 is above the limit 2, and the
    // ratio 1.5 is used uncapped.
    object.set_grounded(false);
    object.apply_fric();  // -3 + (3 / 2) * 0.5
    EXPECT_EQ(snapshot(object).vel_x, "-2.25");
    EXPECT_EQ(snapshot(object).vel_y, "1");
}

TEST(CharObject, FullAndVerticalFrictionRemoveAFraction) {
    QxObject object = QxObject::create(nullptr);
    object.set_vel(L"3", L"3");
    object.apply_full_fric(L"0.1");
    // 0.1 is stored as 6554 units, so 3 loses 3 * 6554 = 19662 of its 196608 units.
    EXPECT_EQ(object.state.velocity.x.raw(), 176946);
    EXPECT_EQ(object.state.velocity.y, FixedNum::from_int(3));
    object.apply_y_fric(L"0.1");
    EXPECT_EQ(object.state.velocity.y.raw(), 176946);

    object.set_vel(L"0.1", L"0.1");
    object.apply_full_fric(L"0.1");
    object.apply_y_fric(L"0.1");
    // A speed of 0.1 is too small for either call to change.
    EXPECT_EQ(object.state.velocity, pt("0.1", "0.1"));
}

TEST(CharObject, XVelocityRoundsHalfAwayFromZero) {
    struct Case {
        const wchar_t* vel_x;
        std::int32_t expected;
    };
    for (const Case c :
         {Case{L"2.5", 3}, Case{L"-2.5", -3}, Case{L"2.49998", 2}, Case{L"-0.5", -1},
          Case{L"2147483647.49998", 2147483647}, Case{L"-2147483648.49998", -2147483647 - 1}}) {
        QxObject object = QxObject::create(nullptr);
        object.set_vel(c.vel_x, L"0");
        EXPECT_EQ(object.get_x_vel_int(), c.expected) << c.vel_x;
    }
}

TEST(CharObject, XVelocityOutOfRangeFails) {
    struct Case {
        const wchar_t* vel_x;
        const char* message;
    };
    // The first two round to a whole number that 32 bits can't hold, and the message names the
    // rounded number. The third fails earlier: rounding gives 2^47, which FixedNum itself can't
    // hold, hence the other text.
    for (const Case c : {Case{L"2147483647.5", "2147483648 overflows"},
                         Case{L"-2147483648.5", "-2147483649 overflows"},
                         Case{L"140737488355327.5", "overflow"}}) {
        QxObject object = QxObject::create(nullptr);
        object.set_vel(c.vel_x, L"0");
        const Failure failure = failure_of([&] { object.get_x_vel_int(); });
        EXPECT_EQ(failure.message(), c.message);
    }
}

TEST(CharObject, SnapshotRoundsThePositionButNotTheVelocity) {
    QxObject object = QxObject::create(nullptr);
    object.set_position_str(L"2.5", L"-3.5");
    object.set_vel(L"1.5", L"-0.25");
    object.set_facing(-1);
    object.set_grounded(false);
    const GetDataReply reply = object.get_data();
    // The float position holds the rounded value, 3 and not 2.5; halves go away from zero, so -3.5
    // gives -4.
    EXPECT_EQ(reply.object_data.position_float.x, 3.0f);
    EXPECT_EQ(reply.object_data.position_float.y, -4.0f);
    EXPECT_EQ(snapshot(object), (Snapshot{3, -4, "1.5", "-0.25", -1, false}));
}

}  // namespace
}  // namespace qx::test
