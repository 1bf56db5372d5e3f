// QxObject's method table: its 36 engine-visible methods in registration
// order, each with the line its reports carry (a fixed part of the log format,
// like src/log_positions.hpp, not a line of this file) and its parameter
// names. The class file registers it; the class reference's check reads it.
#pragma once

#include "binding/method.hpp"
#include "src/char/qx_object.hpp"

namespace qx {

// The rows are written as method<...>(...), as in every class's table.
using binding::method;

inline constexpr auto qx_object_methods = binding::methods(
    method<&QxObject::copy_to>("copy_to", 29, "instance"),
    method<&QxObject::set_gravity>("set_gravity", 56, "gravity"),
    method<&QxObject::set_ground_friction>("set_ground_friction", 61, "friction"),
    method<&QxObject::set_air_friction>("set_air_friction", 66, "friction"),
    method<&QxObject::set_max_ground_speed>("set_max_ground_speed", 71, "speed"),
    method<&QxObject::set_max_air_speed>("set_max_air_speed", 76, "speed"),
    method<&QxObject::set_max_fall_speed>("set_max_fall_speed", 81, "speed"),
    method<&QxObject::get_facing>("get_facing", 86),
    method<&QxObject::get_x_vel_int>("get_x_vel_int", 91),
    method<&QxObject::add_pushback>("add_pushback", 96, "pushback"),
    method<&QxObject::apply_pushback>("apply_pushback", 101, "dir"),
    method<&QxObject::set_vel>("set_vel", 106, "x", "y"),
    method<&QxObject::apply_forces>("apply_forces", 123),
    method<&QxObject::apply_forces_no_limit>("apply_forces_no_limit", 128),
    method<&QxObject::apply_force_str>("apply_force_str", 132, "x", "y"),
    method<&QxObject::apply_force>("apply_force", 139, "x", "y"),
    method<&QxObject::set_facing>("set_facing", 146, "facing"),
    method<&QxObject::apply_force_relative_str>("apply_force_relative_str", 151, "x", "y"),
    method<&QxObject::apply_force_relative>("apply_force_relative", 158, "x", "y"),
    method<&QxObject::apply_full_fric>("apply_full_fric", 165, "fric"),
    method<&QxObject::apply_y_fric>("apply_y_fric", 170, "fric"),
    method<&QxObject::apply_grav>("apply_grav", 175),
    method<&QxObject::apply_grav_custom>("apply_grav_custom", 180, "grav", "fall_speed"),
    method<&QxObject::apply_fric>("apply_fric", 185), method<&QxObject::get_data>("get_data", 190),
    method<&QxObject::set_position>("set_position", 197, "x", "y"),
    method<&QxObject::set_x>("set_x", 202, "x"),
    method<&QxObject::set_position_str>("set_position_str", 207, "x", "y"),
    method<&QxObject::move_directly>("move_directly", 212, "x", "y"),
    method<&QxObject::move_directly_relative>("move_directly_relative", 217, "x", "y"),
    method<&QxObject::move_directly_relative_str>("move_directly_relative_str", 222, "x", "y"),
    method<&QxObject::move_directly_str>("move_directly_str", 227, "x", "y"),
    method<&QxObject::set_grounded>("set_grounded", 232, "grounded"),
    method<&QxObject::is_grounded>("is_grounded", 237),
    method<&QxObject::update_grounded>("update_grounded", 242),
    method<&QxObject::reset_momentum>("reset_momentum", 247));

}  // namespace qx
