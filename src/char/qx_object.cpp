// The bodies of QxObject's engine-visible methods. Each one converts and
// checks all of its arguments first and only then touches the state, so a
// bad argument leaves the object as it was. Where a method takes two texts,
// the first is parsed first and a failure there stops before the second.
#include "src/char/qx_object.hpp"

#include "fixedpoint/decimal.hpp"
#include "src/log_positions.hpp"
#include "src/point/point.hpp"

namespace qx {

namespace {

// Where each text argument's parse failure is reported: fixed positions of
// the log format.
namespace at = log_positions::qx_object;

}  // namespace

QxObject QxObject::create(godot_object* /*owner*/) { return QxObject{}; }

void QxObject::set_id(godot_object* /*owner*/, std::int64_t value) { id = value; }

void QxObject::set_gravity(std::wstring_view gravity) {
    state.gravity = parse_own(gravity, at::set_gravity);
}

void QxObject::set_ground_friction(std::wstring_view friction) {
    state.ground_friction = parse_own(friction, at::set_ground_friction);
}

void QxObject::set_air_friction(std::wstring_view friction) {
    state.air_friction = parse_own(friction, at::set_air_friction);
}

void QxObject::set_max_ground_speed(std::wstring_view speed) {
    state.max_ground_speed = parse_own(speed, at::set_max_ground_speed);
}

void QxObject::set_max_air_speed(std::wstring_view speed) {
    state.max_air_speed = parse_own(speed, at::set_max_air_speed);
}

void QxObject::set_max_fall_speed(std::wstring_view speed) {
    state.max_fall_speed = parse_own(speed, at::set_max_fall_speed);
}

Facing QxObject::get_facing() const { return state.facing; }

std::int32_t QxObject::get_x_vel_int() const { return state.velocity.x.round().to_i32(); }

void QxObject::add_pushback(std::wstring_view pushback) {
    const FixedNum value = parse_own(pushback, at::add_pushback);
    state.add_pushback(value);
}

void QxObject::apply_pushback(std::int32_t dir) { state.apply_pushback(dir); }

void QxObject::set_vel(std::wstring_view x, std::wstring_view y) {
    const Point velocity = Point::from_strings(x, y);
    state.set_vel(velocity);
}

void QxObject::apply_forces() { state.apply_forces(); }

void QxObject::apply_forces_no_limit() { state.apply_forces_no_limit(); }

void QxObject::apply_force_str(std::wstring_view x, std::wstring_view y) {
    const Point force = Point::from_strings(x, y);
    state.apply_force(force);
}

void QxObject::apply_force(std::int32_t x, std::int32_t y) {
    state.apply_force(Point::from_ints(x, y));
}

void QxObject::set_facing(std::int32_t facing) { state.set_facing(facing); }

void QxObject::apply_force_relative_str(std::wstring_view x, std::wstring_view y) {
    const Point force = Point::from_strings(x, y);
    state.apply_force_relative(force);
}

void QxObject::apply_force_relative(std::int32_t x, std::int32_t y) {
    state.apply_force_relative(Point::from_ints(x, y));
}

void QxObject::apply_full_fric(std::wstring_view fric) {
    const FixedNum value = parse_unwrap(fric, at::apply_full_fric);
    state.apply_full_fric(value);
}

void QxObject::apply_y_fric(std::wstring_view fric) {
    const FixedNum value = parse_unwrap(fric, at::apply_y_fric);
    state.apply_y_fric(value);
}

void QxObject::apply_grav() { state.apply_grav(); }

void QxObject::apply_grav_custom(std::wstring_view grav, std::wstring_view fall_speed) {
    const FixedNum g = parse_own(grav, at::apply_grav_custom_grav);
    const FixedNum limit = parse_own(fall_speed, at::apply_grav_custom_fall_speed);
    state.apply_grav_custom(g, limit);
}

void QxObject::apply_fric() { state.apply_fric(); }

GetDataReply QxObject::get_data() const { return GetDataReply{state.get_data()}; }

// The three position setters store the position as given: unlike the moves,
// they do not clamp y to the ground, and they leave grounded alone.
void QxObject::set_position(std::int32_t x, std::int32_t y) {
    state.position = Point::from_ints(x, y);
}

void QxObject::set_x(std::int32_t x) { state.position.x = FixedNum::from_int(x); }

void QxObject::set_position_str(std::wstring_view x, std::wstring_view y) {
    state.position = Point::from_strings(x, y);
}

void QxObject::move_directly(std::int32_t x, std::int32_t y) {
    state.move_directly(Point::from_ints(x, y));
}

void QxObject::move_directly_relative(std::int32_t x, std::int32_t y) {
    state.move_directly_relative(Point::from_ints(x, y));
}

void QxObject::move_directly_relative_str(std::wstring_view x, std::wstring_view y) {
    const Point d = Point::from_strings(x, y);
    state.move_directly_relative(d);
}

void QxObject::move_directly_str(std::wstring_view x, std::wstring_view y) {
    const Point d = Point::from_strings(x, y);
    state.move_directly(d);
}

void QxObject::set_grounded(bool grounded) { state.set_grounded(grounded); }

bool QxObject::is_grounded() const { return state.grounded; }

void QxObject::update_grounded() { state.update_grounded(); }

void QxObject::reset_momentum() { state.reset_momentum(); }

}  // namespace qx
