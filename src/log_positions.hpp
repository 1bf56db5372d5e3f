// The positions that the failure reports of the script classes and the
// physics name: a file text, a line and a column each. They are a frozen part
// of the log format, which scripts and the tools reading their logs depend on,
// and they stay exactly as they are: they are not positions in this project's
// C++ files, and moving or editing code never changes them. The method lines
// of the two class tables (src/char/qx_object_methods.hpp and
// src/utils/fixed_math_methods.hpp) and the start-up site (binding/report.hpp)
// belong to the same format.
//
// A method that parses one text at a place of its own names that place after
// itself; one that parses several adds the parameter's name.
#pragma once

#include "fixedpoint/failure.hpp"

namespace qx::log_positions {

inline constexpr const char* point_file = "src\\point";
inline constexpr const char* obj_file = "src\\obj";
inline constexpr const char* qx_object_file = "src\\char";
inline constexpr const char* fixed_math_file = "src\\utils";

// Point::from_strings, for every method that takes a point as two texts.
inline constexpr Location point_x{point_file, 42, 16};
inline constexpr Location point_y{point_file, 43, 16};

// ObjectState::set_facing: a direction other than 1 or -1.
inline constexpr Location facing{obj_file, 87, 18};

namespace qx_object {

inline constexpr Location set_gravity{qx_object_file, 57, 28};
inline constexpr Location set_ground_friction{qx_object_file, 62, 36};
inline constexpr Location set_air_friction{qx_object_file, 67, 33};
inline constexpr Location set_max_ground_speed{qx_object_file, 72, 37};
inline constexpr Location set_max_air_speed{qx_object_file, 77, 34};
inline constexpr Location set_max_fall_speed{qx_object_file, 82, 35};
inline constexpr Location add_pushback{qx_object_file, 97, 31};
inline constexpr Location apply_full_fric{qx_object_file, 166, 60};
inline constexpr Location apply_y_fric{qx_object_file, 171, 57};
inline constexpr Location apply_grav_custom_grav{qx_object_file, 181, 36};
inline constexpr Location apply_grav_custom_fall_speed{qx_object_file, 181, 73};

// copy_to: the argument is no object, the object is no QxObject, and the
// target's access is refused.
inline constexpr Location copy_to_no_object{qx_object_file, 33, 18};
inline constexpr Location copy_to_no_instance{qx_object_file, 42, 14};
inline constexpr Location copy_to_refused{qx_object_file, 47, 12};

}  // namespace qx_object

namespace fixed_math {

inline constexpr Location add_x{fixed_math_file, 51, 41};
inline constexpr Location add_y{fixed_math_file, 52, 41};
inline constexpr Location sub_x{fixed_math_file, 58, 41};
inline constexpr Location sub_y{fixed_math_file, 59, 41};
inline constexpr Location div_x{fixed_math_file, 65, 41};
inline constexpr Location div_y{fixed_math_file, 66, 41};
inline constexpr Location mul_x{fixed_math_file, 72, 41};
inline constexpr Location mul_y{fixed_math_file, 73, 41};
inline constexpr Location normalized_vec_times{fixed_math_file, 87, 25};
inline constexpr Location vec_mul{fixed_math_file, 95, 44};
inline constexpr Location vec_div{fixed_math_file, 102, 44};
inline constexpr Location angle_to_vec{fixed_math_file, 120, 17};
inline constexpr Location rotate_vec_x{fixed_math_file, 126, 17};
inline constexpr Location rotate_vec_y{fixed_math_file, 127, 17};
inline constexpr Location rotate_vec_t{fixed_math_file, 128, 17};
inline constexpr Location deg2rad{fixed_math_file, 139, 11};
inline constexpr Location lerp_int_a{fixed_math_file, 160, 26};
inline constexpr Location lerp_int_b{fixed_math_file, 160, 60};
inline constexpr Location lerp_string_a{fixed_math_file, 165, 26};
inline constexpr Location lerp_string_b{fixed_math_file, 165, 60};
inline constexpr Location lerp_string_f{fixed_math_file, 165, 94};
inline constexpr Location get_x_intercept_x1{fixed_math_file, 174, 18};
inline constexpr Location get_x_intercept_y1{fixed_math_file, 175, 18};
inline constexpr Location get_x_intercept_x2{fixed_math_file, 176, 18};
inline constexpr Location get_x_intercept_y2{fixed_math_file, 177, 18};
inline constexpr Location lt_x{fixed_math_file, 192, 9};
inline constexpr Location lt_y{fixed_math_file, 192, 44};
inline constexpr Location gt_x{fixed_math_file, 197, 9};
inline constexpr Location gt_y{fixed_math_file, 197, 44};
inline constexpr Location ge_x{fixed_math_file, 202, 9};
inline constexpr Location ge_y{fixed_math_file, 202, 45};
inline constexpr Location le_x{fixed_math_file, 207, 9};
inline constexpr Location le_y{fixed_math_file, 207, 45};
inline constexpr Location eq_x{fixed_math_file, 212, 9};
inline constexpr Location eq_y{fixed_math_file, 212, 45};
inline constexpr Location powu{fixed_math_file, 230, 9};
inline constexpr Location vec_scale{fixed_math_file, 239, 17};
inline constexpr Location floor{fixed_math_file, 255, 9};
inline constexpr Location round{fixed_math_file, 260, 9};
inline constexpr Location ceil{fixed_math_file, 265, 9};

}  // namespace fixed_math

}  // namespace qx::log_positions
