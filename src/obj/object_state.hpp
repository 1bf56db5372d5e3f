// ObjectState: the whole physics state of one game object, and its snapshot
// record. The plane has x toward the side Right faces and y growing downward;
// the ground is y = 0 and the body is in the air while y < 0. The model has
// no clock, mass or collision: a step is one call of apply_forces or
// apply_forces_no_limit. Nothing here catches a failure: a failing step
// leaves the steps before it done.
#pragma once

#include <cstdint>

#include "fixedpoint/decimal.hpp"
#include "fixedpoint/fixed_num.hpp"
#include "src/point/point.hpp"

namespace qx {

enum class Facing : std::int8_t { Right = 1, Left = -1 };

// The snapshot that scripts read; fields in the order of its dictionary keys.
struct ObjectData {
    Vector2f position_float;  // the rounded position as floats
    std::int32_t position_x, position_y;
    DecimalText vel_x, vel_y;  // not rounded
    std::int64_t facing;       // 1 or -1
    bool grounded;
};

struct ObjectState {
    Facing facing = Facing::Right;
    bool grounded = true;
    Point position;
    Point velocity;
    Point force;  // velocity change waiting for the next step
    FixedNum pushback;
    FixedNum gravity = FixedNum::one();
    FixedNum ground_friction = FixedNum::one();
    FixedNum air_friction = FixedNum::one();
    FixedNum max_ground_speed = FixedNum::one();  // also the divisor of ground friction
    FixedNum max_air_speed = FixedNum::one();     // also the divisor of air friction
    FixedNum max_fall_speed = FixedNum::one();    // also the bound of gravity

    // Right, grounded at (0, 0), at rest, every tuning number 1.
    static ObjectState make();

    // Fails, changing nothing, when a coordinate of the position rounds
    // outside the signed 32-bit range.
    ObjectData get_data() const;

    // -1 faces Left, 1 faces Right; anything else fails.
    void set_facing(std::int32_t dir);
    void set_vel(Point v);
    void move_directly(Point d);
    void move_directly_relative(Point d);
    // Adds v while the pushback is below 10 in magnitude.
    void add_pushback(FixedNum v);
    void apply_fric();
    // Removes the fraction f of the component while its magnitude exceeds f.
    void apply_full_fric(FixedNum f);
    void apply_y_fric(FixedNum f);
    void apply_air_fric();
    void apply_ground_fric();
    void apply_grav();
    void apply_grav_custom(FixedNum g, FixedNum limit);
    // One step with the speed limits; grounded is refreshed after the move.
    void apply_forces();
    // Moves by pushback * dir, then lets the pushback decay by 0.55.
    void apply_pushback(std::int32_t dir);
    // One step without limits; grounded is refreshed before the move.
    void apply_forces_no_limit();
    void reset_momentum();
    void update_grounded();
    void set_grounded(bool g);
    // On the ground a downward part of f is dropped.
    void apply_force(Point f);
    void apply_force_relative(Point f);
    // v with x negated while facing Left.
    Point mirror(Point v) const;
    // Clamps y to the ground; grounded is not touched.
    void set_position(Point p);

    friend bool operator==(const ObjectState& a, const ObjectState& b) = default;
};

}  // namespace qx
