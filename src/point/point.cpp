/*
 * Arithmetic works coordinate by coordinate on FixedNum values. Only round and add_assign change
 * the point they are called on; the others return new values. normalized builds on length, and
 * rounded on round, so a change to either base carries over.
 */
#include "src/point/point.hpp"

#include "fixedpoint/trig.hpp"
#include "src/log_positions.hpp"

namespace qx {

Point Point::zero() { return from_ints(0, 0); }

Point Point::from_ints(std::int32_t x, std::int32_t y) {
    return {FixedNum::from_int(x), FixedNum::from_int(y)};
}

Point Point::make(FixedNum x, FixedNum y) { return {x, y}; }

Point Point::from_strings(std::wstring_view x, std::wstring_view y) {
    const FixedNum px = parse_own(x, log_positions::point_x);
    const FixedNum py = parse_own(y, log_positions::point_y);
    return {px, py};
}

Point Point::from_strings(std::string_view x, std::string_view y) {
    const FixedNum px = parse_own(x, log_positions::point_x);
    const FixedNum py = parse_own(y, log_positions::point_y);
    return {px, py};
}

PointStrings Point::to_strings() const { return {print(x), print(y)}; }

// Rounding comes before narrowing, so (2.5, -2.5) gives (3, -3); a coordinate that rounds outside
// the signed 32-bit range fails.
PointInts Point::to_ints() const {
    const std::int32_t ix = x.round().to_i32();
    const std::int32_t iy = y.round().to_i32();
    return {ix, iy};
}

FixedNum Point::length() const {
    const FixedNum ax = x.abs();
    const FixedNum sx = FixedNum::powu(ax, 2);
    const FixedNum ay = y.abs();
    const FixedNum sy = FixedNum::powu(ay, 2);
    return sqrt(sx + sy);
}

FixedNum Point::angle() const { return atan2(y, x); }

// The test on len keeps a very short vector from dividing by zero: the squares of (1/512, 0) floor
// to 0, so its length is 0 and the result is (0, 0), not (1, 0).
Point Point::normalized() const {
    const FixedNum len = length();
    const FixedNum nx = len > 0 ? x / len : FixedNum::zero();
    const FixedNum ny = len > 0 ? y / len : FixedNum::zero();
    return {nx, ny};
}

void Point::round() {
    x = x.round();
    y = y.round();
}

Point Point::rounded() const {
    Point copy = *this;
    copy.round();
    return copy;
}

// Braced initialisers evaluate left to right, so the x operation always
// runs (and fails) first.
Point Point::add(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

Point Point::sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

Point Point::mul(Point a, Point b) { return {a.x * b.x, a.y * b.y}; }

void Point::add_assign(Point b) {
    const FixedNum sx = x + b.x;
    const FixedNum sy = y + b.y;
    x = sx;
    y = sy;
}

// Products floor, so -1/65536 times 0.5 stays -1/65536 instead of reaching 0, while div_scalar by
// 2 truncates it to 0.
Point Point::scale(FixedNum s) const { return {x * s, y * s}; }

Point Point::div_scalar(FixedNum s) const { return {x / s, y / s}; }

Vector2f Point::to_vector2() const { return {x.to_f32(), y.to_f32()}; }

}  // namespace qx
