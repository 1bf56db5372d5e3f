#include "src/obj/object_state.hpp"

#include "src/log_positions.hpp"

namespace qx {

namespace {

// The pushback spent per apply_pushback: 0.5500030517578125.
constexpr FixedNum pushback_decay = FixedNum::from_raw(36045);

// Speed capped to `limit` in the direction of `speed` (limit on the left).
FixedNum limited(FixedNum limit, FixedNum speed) { return limit * FixedNum::sign(speed); }

// Friction on one horizontal speed: it falls by (|v| / limit) * factor.
FixedNum with_friction(FixedNum v, FixedNum limit, FixedNum factor) {
    const FixedNum a = v.abs();
    const FixedNum b = a / limit;
    const FixedNum c = b * factor;
    const FixedNum d = c * FixedNum::sign(v);
    return v - d;
}

}  // namespace

ObjectState ObjectState::make() {
    return ObjectState{
        .facing = Facing::Right,
        .grounded = true,
        .position = Point::zero(),
        .velocity = Point::zero(),
        .force = Point::zero(),
        .pushback = FixedNum::zero(),
        .gravity = FixedNum::one(),
        .ground_friction = FixedNum::one(),
        .air_friction = FixedNum::one(),
        .max_ground_speed = FixedNum::one(),
        .max_air_speed = FixedNum::one(),
        .max_fall_speed = FixedNum::one(),
    };
}

ObjectData ObjectState::get_data() const {
    const Point r = position.rounded();
    const Vector2f position_float = r.to_vector2();
    const std::int32_t position_x = position.x.round().to_i32();
    const std::int32_t position_y = position.y.round().to_i32();
    return ObjectData{
        .position_float = position_float,
        .position_x = position_x,
        .position_y = position_y,
        .vel_x = print(velocity.x),
        .vel_y = print(velocity.y),
        .facing = static_cast<std::int64_t>(facing),
        .grounded = grounded,
    };
}

void ObjectState::set_facing(std::int32_t dir) {
    if (dir == -1) {
        facing = Facing::Left;
    } else if (dir == 1) {
        facing = Facing::Right;
    } else {
        fail("invalid facing direction", log_positions::facing);
    }
}

void ObjectState::set_vel(Point v) { velocity = v; }

void ObjectState::move_directly(Point d) {
    const Point q = Point::add(position, d);
    set_position(q);
}

void ObjectState::move_directly_relative(Point d) { move_directly(mirror(d)); }

void ObjectState::add_pushback(FixedNum v) {
    // The test comes first, so the pushback can end beyond 10.
    if (pushback.abs() < 10) pushback = pushback + v;
}

void ObjectState::apply_fric() {
    if (grounded) {
        apply_ground_fric();
    } else {
        apply_air_fric();
    }
}

void ObjectState::apply_full_fric(FixedNum f) {
    if (velocity.x.abs() > f) velocity.x = velocity.x - velocity.x * f;
}

void ObjectState::apply_y_fric(FixedNum f) {
    if (velocity.y.abs() > f) velocity.y = velocity.y - velocity.y * f;
}

void ObjectState::apply_air_fric() {
    velocity.x = with_friction(velocity.x, max_air_speed, air_friction);
}

void ObjectState::apply_ground_fric() {
    velocity.x = with_friction(velocity.x, max_ground_speed, ground_friction);
}

void ObjectState::apply_grav() { apply_grav_custom(gravity, max_fall_speed); }

void ObjectState::apply_grav_custom(FixedNum g, FixedNum limit) {
    if (!grounded && velocity.y < limit) apply_force(Point::make(FixedNum::zero(), g));
}

void ObjectState::apply_forces() {
    velocity.add_assign(force);
    // Limits follow the flag from before the move; upward speed is never
    // limited, and on the ground neither is downward speed.
    if (grounded) {
        if (velocity.x.abs() > max_ground_speed) {
            velocity.x = limited(max_ground_speed, velocity.x);
        }
    } else {
        if (velocity.x.abs() > max_air_speed) velocity.x = limited(max_air_speed, velocity.x);
        if (velocity.y > max_fall_speed) velocity.y = max_fall_speed;
    }
    move_directly(velocity);
    update_grounded();
    if (grounded && velocity.y > 0) velocity.y *= 0;
    force = Point::zero();
}

void ObjectState::apply_pushback(std::int32_t dir) {
    const FixedNum dx = pushback * FixedNum::from_int(dir);
    move_directly(Point::make(dx, FixedNum::zero()));
    // The body has moved by the pushback as it stood before the call; only
    // then does it decay.
    if (pushback.abs() > pushback_decay) {
        pushback = pushback - pushback_decay * FixedNum::sign(pushback);
    } else {
        pushback *= 0;
    }
}

void ObjectState::apply_forces_no_limit() {
    // Refreshed before the move: a step that lands keeps its downward speed
    // until the next refresh.
    update_grounded();
    velocity.add_assign(force);
    move_directly(velocity);
    if (grounded && velocity.y > 0) velocity.y *= 0;
    force = Point::zero();
}

void ObjectState::reset_momentum() {
    velocity = Point::zero();
    force = Point::zero();
}

void ObjectState::update_grounded() { set_grounded(position.y >= 0); }

void ObjectState::set_grounded(bool g) { grounded = g; }

void ObjectState::apply_force(Point f) {
    if (grounded && f.y > 0) f.y *= 0;
    force.add_assign(f);
}

void ObjectState::apply_force_relative(Point f) { apply_force(mirror(f)); }

Point ObjectState::mirror(Point v) const {
    if (facing == Facing::Left) return Point::mul(v, Point::from_ints(-1, 1));
    return v;
}

void ObjectState::set_position(Point p) {
    position = p;
    if (position.y >= 0) position.y *= 0;
}

}  // namespace qx
