// FixedMath: the stateless toolbox of fixed-point operations. Every method is
// const (shared access); a FixedNum result reaches the script as decimal text.
#pragma once

#include <cstdint>
#include <string_view>

#include "fixedpoint/fixed_num.hpp"
#include "src/log_positions.hpp"
#include "src/point/point.hpp"

// Only a pointer to this type is used here, so the incomplete declaration is enough.
struct godot_object;

namespace qx {

namespace binding {
// Both registration hooks take the builder by reference. Its definition is needed only where their
// bodies use it.
template <typename T>
class ClassBuilder;
}  // namespace binding

struct FixedMath {
    // What the engine registers: name, the file text of the method sites,
    // no properties and the method table.
    static constexpr const char* class_name = "FixedMath";
    static constexpr const char* file_text = log_positions::fixed_math_file;
    static void register_properties(binding::ClassBuilder<FixedMath>& builder);
    // Hands over the whole fixed_math_methods table, so a method declared below reaches scripts
    // only once it has a row there.
    static void register_methods(binding::ClassBuilder<FixedMath>& builder);

    // The owner is ignored and the value holds no data, so all instances behave alike.
    static FixedMath create(godot_object* owner);

    // Interpolation shared by lerp_string, lerp_int and vec_scale.
    FixedNum lerp(FixedNum a, FixedNum b, FixedNum t) const;
    // Turns whole-number ends into fixed point and follows the same steps. The literals in
    // vec_scale's lerp(0, 1, factor) select this overload.
    FixedNum lerp(std::int32_t a, std::int32_t b, FixedNum t) const;

    // The engine-visible methods, in registration order.
    FixedNum add(std::wstring_view x, std::wstring_view y) const;
    FixedNum sub(std::wstring_view x, std::wstring_view y) const;
    // Quotients truncate and products floor, so they part on negatives: in steps of 1/65536, -1
    // divided by 2 gives 0, but -1 times one half gives -1.
    FixedNum div(std::wstring_view x, std::wstring_view y) const;
    FixedNum mul(std::wstring_view x, std::wstring_view y) const;
    PointStrings normalized_vec(std::wstring_view x, std::wstring_view y) const;
    PointStrings normalized_vec_times(std::wstring_view x, std::wstring_view y,
                                      std::wstring_view magnitude) const;
    PointStrings vec_mul(std::wstring_view x, std::wstring_view y, std::wstring_view rhs) const;
    PointStrings vec_div(std::wstring_view x, std::wstring_view y, std::wstring_view rhs) const;
    FixedNum vec_len(std::wstring_view x, std::wstring_view y) const;
    FixedNum vec_to_angle(std::wstring_view x, std::wstring_view y) const;
    PointStrings angle_to_vec(std::wstring_view t) const;
    PointStrings rotate_vec(std::wstring_view x, std::wstring_view y, std::wstring_view t) const;
    FixedNum vec_dist(std::wstring_view x1, std::wstring_view y1, std::wstring_view x2,
                      std::wstring_view y2) const;
    FixedNum deg2rad(std::wstring_view n) const;
    PointStrings vec_add(std::wstring_view x1, std::wstring_view y1, std::wstring_view x2,
                         std::wstring_view y2) const;
    PointStrings vec_sub(std::wstring_view x1, std::wstring_view y1, std::wstring_view x2,
                         std::wstring_view y2) const;
    PointInts vec_round(std::wstring_view x, std::wstring_view y) const;
    // The ratio f / max is truncated before use and not clamped. With a "0", b "3", max 3 and f 1
    // it is 21845/65536, so the value before integer conversion is 65535/65536, just under 1.
    std::int32_t lerp_int(std::wstring_view a, std::wstring_view b, std::int32_t max,
                          std::int32_t f) const;
    FixedNum lerp_string(std::wstring_view a, std::wstring_view b, std::wstring_view f) const;
    // For (0, 1) and (2, 5) the slope is 2, k is 2, u is -2 and v is 3, so the result is 1.5.
    FixedNum get_x_intercept(std::wstring_view x1, std::wstring_view y1, std::wstring_view x2,
                             std::wstring_view y2) const;
    bool lt(std::wstring_view x, std::wstring_view y) const;
    bool gt(std::wstring_view x, std::wstring_view y) const;
    bool ge(std::wstring_view x, std::wstring_view y) const;
    bool le(std::wstring_view x, std::wstring_view y) const;
    bool eq(std::wstring_view x, std::wstring_view y) const;
    FixedNum powu(std::wstring_view n, std::int32_t e) const;
    PointInts vec_scale(std::wstring_view x, std::wstring_view y, std::wstring_view f) const;
    // The value is not clamped to the input range: mapping 15 from 0..10 onto 0..100 gives a
    // quotient of 1.5 and a result of 150.
    std::int32_t int_map(std::int32_t value, std::int32_t istart, std::int32_t istop,
                         std::int32_t ostart, std::int32_t ostop) const;
    std::int32_t floor(std::wstring_view value) const;
    std::int32_t round(std::wstring_view value) const;
    std::int32_t ceil(std::wstring_view value) const;
};

}  // namespace qx
