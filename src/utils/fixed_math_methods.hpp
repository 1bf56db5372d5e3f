// FixedMath's method table: its 31 engine-visible methods in registration
// order, each with the line its reports carry (a fixed part of the log format,
// like src/log_positions.hpp, not a line of this file) and its parameter
// names. The class file registers it; the class reference's check reads it.
#pragma once

#include "binding/method.hpp"
#include "src/utils/fixed_math.hpp"

namespace qx {

// The rows are written as method<...>(...), as in every class's table.
using binding::method;

inline constexpr auto fixed_math_methods = binding::methods(
    method<&FixedMath::add>("add", 50, "x", "y"), method<&FixedMath::sub>("sub", 57, "x", "y"),
    method<&FixedMath::div>("div", 64, "x", "y"), method<&FixedMath::mul>("mul", 71, "x", "y"),
    method<&FixedMath::normalized_vec>("normalized_vec", 78, "x", "y"),
    method<&FixedMath::normalized_vec_times>("normalized_vec_times", 84, "x", "y", "magnitude"),
    method<&FixedMath::vec_mul>("vec_mul", 93, "x", "y", "rhs"),
    method<&FixedMath::vec_div>("vec_div", 100, "x", "y", "rhs"),
    method<&FixedMath::vec_len>("vec_len", 107, "x", "y"),
    method<&FixedMath::vec_to_angle>("vec_to_angle", 113, "x", "y"),
    method<&FixedMath::angle_to_vec>("angle_to_vec", 119, "t"),
    method<&FixedMath::rotate_vec>("rotate_vec", 125, "x", "y", "t"),
    method<&FixedMath::vec_dist>("vec_dist", 133, "x1", "y1", "x2", "y2"),
    method<&FixedMath::deg2rad>("deg2rad", 138, "n"),
    method<&FixedMath::vec_add>("vec_add", 143, "x1", "y1", "x2", "y2"),
    method<&FixedMath::vec_sub>("vec_sub", 147, "x1", "y1", "x2", "y2"),
    method<&FixedMath::vec_round>("vec_round", 153, "x", "y"),
    method<&FixedMath::lerp_int>("lerp_int", 159, "a", "b", "max", "f"),
    method<&FixedMath::lerp_string>("lerp_string", 164, "a", "b", "f"),
    method<&FixedMath::get_x_intercept>("get_x_intercept", 173, "x1", "y1", "x2", "y2"),
    method<&FixedMath::lt>("lt", 191, "x", "y"), method<&FixedMath::gt>("gt", 196, "x", "y"),
    method<&FixedMath::ge>("ge", 201, "x", "y"), method<&FixedMath::le>("le", 206, "x", "y"),
    method<&FixedMath::eq>("eq", 211, "x", "y"), method<&FixedMath::powu>("powu", 229, "n", "e"),
    method<&FixedMath::vec_scale>("vec_scale", 234, "x", "y", "f"),
    method<&FixedMath::int_map>("int_map", 244, "value", "istart", "istop", "ostart", "ostop"),
    method<&FixedMath::floor>("floor", 254, "value"),
    method<&FixedMath::round>("round", 259, "value"),
    method<&FixedMath::ceil>("ceil", 264, "value"));

}  // namespace qx
