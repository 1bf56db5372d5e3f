// Every text argument of QxObject: a bad text fails with the parse route's
// text at that argument's own place and leaves the object as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "src/log_positions.hpp"
#include "tests/unit/char/support.hpp"

namespace qx::test {
namespace {

namespace at = log_positions::qx_object;
using log_positions::point_x;
using log_positions::point_y;

struct ParseCase {
    // Also the test's name suffix, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::function<void(QxObject&)> call;
    std::string message;
    // Methods taking an x and a y text share point_x and point_y; the others have places of their
    // own.
    Location where;
};

// GoogleTest prints a parameter through this; it has to stand in the type's namespace to be found.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CharParseFailure : public ::testing::TestWithParam<ParseCase> {};

// GetParam() supplies one case of the list below, and each case gets a fresh object, so no case
// can affect another.
TEST_P(CharParseFailure, ReportsItsPlaceAndChangesNothing) {
    const ParseCase& c = GetParam();
    QxObject object = busy_object();
    const QxObject before = object;
    const Failure failure = failure_of([&] { c.call(object); });
    EXPECT_EQ(failure.message(), c.message);
    EXPECT_TRUE(reported_at(failure, c.where));
    // The new values may only be stored after every text has parsed: set_vel_y_bad passes a good x
    // first, and that 1.5 must not stay behind.
    EXPECT_TRUE(same_state(object.state, before.state));
    // The id lies outside the state, so same_state() doesn't cover it.
    EXPECT_EQ(object.id, before.id);
}

// When both texts are bad, the first argument is the one reported: apply_grav_custom with "x" and
// "1..2" fails as invalid at the gravity, not for the points in the limit. The two calls
// apply_full_fric and apply_y_fric expect the unwrapped() text, built from the error's name, where
// the others expect the plain parse text. The overflow texts are 2^48 and 2^47; the latter is the
// smallest whole number that is too large.
INSTANTIATE_TEST_SUITE_P(
    Methods, CharParseFailure,
    ::testing::Values(
        ParseCase{"set_gravity", [](QxObject& o) { o.set_gravity(L"abc"); }, invalid,
                  at::set_gravity},
        ParseCase{"set_ground_friction", [](QxObject& o) { o.set_ground_friction(L""); }, no_digits,
                  at::set_ground_friction},
        ParseCase{"set_air_friction", [](QxObject& o) { o.set_air_friction(L"1..2"); }, points,
                  at::set_air_friction},
        ParseCase{"set_max_ground_speed",
                  [](QxObject& o) { o.set_max_ground_speed(L"281474976710656"); }, overflow,
                  at::set_max_ground_speed},
        ParseCase{"set_max_air_speed", [](QxObject& o) { o.set_max_air_speed(L" 1"); }, invalid,
                  at::set_max_air_speed},
        ParseCase{"set_max_fall_speed", [](QxObject& o) { o.set_max_fall_speed(L"-"); }, no_digits,
                  at::set_max_fall_speed},
        // A character outside ASCII, as the engine hands it over.
        ParseCase{"add_pushback", [](QxObject& o) { o.add_pushback(L"1\u00e9"); }, invalid,
                  at::add_pushback},
        ParseCase{"apply_full_fric", [](QxObject& o) { o.apply_full_fric(L"abc"); },
                  unwrapped("InvalidDigit"), at::apply_full_fric},
        ParseCase{"apply_y_fric", [](QxObject& o) { o.apply_y_fric(L""); }, unwrapped("NoDigits"),
                  at::apply_y_fric},
        ParseCase{"apply_grav_custom_both_bad",
                  [](QxObject& o) { o.apply_grav_custom(L"x", L"1..2"); }, invalid,
                  at::apply_grav_custom_grav},
        ParseCase{"apply_grav_custom_limit_bad",
                  [](QxObject& o) { o.apply_grav_custom(L"1", L"."); }, no_digits,
                  at::apply_grav_custom_fall_speed},
        ParseCase{"set_vel_y_bad", [](QxObject& o) { o.set_vel(L"1.5", L"x"); }, invalid, point_y},
        ParseCase{"set_vel_x_empty", [](QxObject& o) { o.set_vel(L"", L"x"); }, no_digits, point_x},
        ParseCase{"apply_force_str", [](QxObject& o) { o.apply_force_str(L"1e5", L"1"); }, invalid,
                  point_x},
        ParseCase{"apply_force_relative_str",
                  [](QxObject& o) { o.apply_force_relative_str(L"1", L"1.2.3"); }, points, point_y},
        ParseCase{"set_position_str",
                  [](QxObject& o) { o.set_position_str(L"140737488355328", L"0"); }, overflow,
                  point_x},
        ParseCase{"move_directly_relative_str",
                  [](QxObject& o) { o.move_directly_relative_str(L"2", L"+-5"); }, invalid,
                  point_y},
        ParseCase{"move_directly_str", [](QxObject& o) { o.move_directly_str(L"", L""); },
                  no_digits, point_x}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Each setter stores the parsed number in its own field and nowhere else.
struct SetterCase {
    const char* name;
    // One pointer type serves all cases because the setters share this signature.
    void (QxObject::*set)(std::wstring_view);
    // Names the one field the setter may write; the test sets it by hand in the expected state.
    FixedNum ObjectState::*field;
};

void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

class CharSetter : public ::testing::TestWithParam<SetterCase> {};

TEST_P(CharSetter, StoresTheNumberInItsField) {
    const SetterCase& c = GetParam();
    QxObject object = busy_object();
    QxObject expected = object;
    // -2.75 is a whole count of 1/65536 units, so no rounding blurs the comparison; being
    // negative, it also shows that the setters put no lower bound of zero on speeds and frictions.
    expected.state.*c.field = num("-2.75");
    (object.*c.set)(L"-2.75");
    EXPECT_TRUE(same_state(object.state, expected.state));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CharSetter,
    ::testing::Values(
        SetterCase{"gravity", &QxObject::set_gravity, &ObjectState::gravity},
        SetterCase{"ground_friction", &QxObject::set_ground_friction,
                   &ObjectState::ground_friction},
        SetterCase{"air_friction", &QxObject::set_air_friction, &ObjectState::air_friction},
        SetterCase{"max_ground_speed", &QxObject::set_max_ground_speed,
                   &ObjectState::max_ground_speed},
        SetterCase{"max_air_speed", &QxObject::set_max_air_speed, &ObjectState::max_air_speed},
        SetterCase{"max_fall_speed", &QxObject::set_max_fall_speed, &ObjectState::max_fall_speed}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::test
