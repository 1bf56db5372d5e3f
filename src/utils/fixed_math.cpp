// The bodies of FixedMath's engine-visible methods. Each parses its texts one
// after another in argument order, each at its own fixed location, and then
// computes step by step: products floor and quotients truncate, so the order
// and grouping of every operation below is what decides the script's result,
// and the first step that fails is the one reported.
#include "src/utils/fixed_math.hpp"

#include "fixedpoint/decimal.hpp"
#include "fixedpoint/trig.hpp"
#include "src/log_positions.hpp"

namespace qx {

namespace {

// Where each text argument's parse failure is reported: fixed positions of
// the log format.
namespace at = log_positions::fixed_math;

// deg2rad's pi, the same raw value as the one the trigonometry folds with.
constexpr FixedNum deg2rad_pi = FixedNum::from_raw(205887);

}  // namespace

FixedMath FixedMath::create(godot_object* /*owner*/) { return FixedMath{}; }

FixedNum FixedMath::lerp(FixedNum a, FixedNum b, FixedNum t) const {
    // 1 - t first, then two separately floored products: lerp(a, b, 0) is
    // exactly a and lerp(a, b, 1) exactly b.
    const FixedNum u = FixedNum::one() - t;
    const FixedNum p = a * u;
    const FixedNum q = b * t;
    return p + q;
}

FixedNum FixedMath::lerp(std::int32_t a, std::int32_t b, FixedNum t) const {
    return lerp(FixedNum::from_int(a), FixedNum::from_int(b), t);
}

// ---- arithmetic: the unwrap route for both texts ----

FixedNum FixedMath::add(std::wstring_view x, std::wstring_view y) const {
    const FixedNum a = parse_unwrap(x, at::add_x);
    const FixedNum b = parse_unwrap(y, at::add_y);
    return a + b;
}

FixedNum FixedMath::sub(std::wstring_view x, std::wstring_view y) const {
    const FixedNum a = parse_unwrap(x, at::sub_x);
    const FixedNum b = parse_unwrap(y, at::sub_y);
    return a - b;
}

FixedNum FixedMath::div(std::wstring_view x, std::wstring_view y) const {
    const FixedNum a = parse_unwrap(x, at::div_x);
    const FixedNum b = parse_unwrap(y, at::div_y);
    return a / b;
}

FixedNum FixedMath::mul(std::wstring_view x, std::wstring_view y) const {
    const FixedNum a = parse_unwrap(x, at::mul_x);
    const FixedNum b = parse_unwrap(y, at::mul_y);
    return a * b;
}

// ---- unit vectors, scaling by a number ----

PointStrings FixedMath::normalized_vec(std::wstring_view x, std::wstring_view y) const {
    const Point a = Point::from_strings(x, y);
    return a.normalized().to_strings();
}

PointStrings FixedMath::normalized_vec_times(std::wstring_view x, std::wstring_view y,
                                             std::wstring_view magnitude) const {
    const Point a = Point::from_strings(x, y);
    // The magnitude is parsed before normalising, so a bad text is what gets
    // reported even when normalising would fail as well.
    const FixedNum m = parse_own(magnitude, at::normalized_vec_times);
    const Point n = a.normalized();
    return n.scale(m).to_strings();
}

PointStrings FixedMath::vec_mul(std::wstring_view x, std::wstring_view y,
                                std::wstring_view rhs) const {
    const Point a = Point::from_strings(x, y);
    const FixedNum s = parse_unwrap(rhs, at::vec_mul);
    return a.scale(s).to_strings();
}

PointStrings FixedMath::vec_div(std::wstring_view x, std::wstring_view y,
                                std::wstring_view rhs) const {
    const Point a = Point::from_strings(x, y);
    const FixedNum s = parse_unwrap(rhs, at::vec_div);
    return a.div_scalar(s).to_strings();
}

// ---- length, angle, rotation ----

FixedNum FixedMath::vec_len(std::wstring_view x, std::wstring_view y) const {
    const Point a = Point::from_strings(x, y);
    return a.length();
}

FixedNum FixedMath::vec_to_angle(std::wstring_view x, std::wstring_view y) const {
    const Point a = Point::from_strings(x, y);
    return a.angle();
}

PointStrings FixedMath::angle_to_vec(std::wstring_view t) const {
    const FixedNum angle = parse_own(t, at::angle_to_vec);
    // No phase wrap: the cosine first, so that its failure wins for huge
    // angles, then the sine.
    const FixedNum c = cos(angle);
    const FixedNum s = sin(angle);
    return Point::make(c, s).to_strings();
}

PointStrings FixedMath::rotate_vec(std::wstring_view x, std::wstring_view y,
                                   std::wstring_view t) const {
    // The coordinates are parsed one by one here, not as a point, so their
    // failures carry this file's locations.
    const FixedNum px = parse_own(x, at::rotate_vec_x);
    const FixedNum py = parse_own(y, at::rotate_vec_y);
    const FixedNum angle = parse_own(t, at::rotate_vec_t);
    // (x cos t - y sin t, x sin t + y cos t), each cosine and sine computed
    // where it is used.
    const FixedNum a = px * cos(angle);
    const FixedNum b = py * sin(angle);
    const FixedNum nx = a - b;
    const FixedNum c = px * sin(angle);
    const FixedNum d = py * cos(angle);
    const FixedNum ny = c + d;
    return Point::make(nx, ny).to_strings();
}

FixedNum FixedMath::vec_dist(std::wstring_view x1, std::wstring_view y1, std::wstring_view x2,
                             std::wstring_view y2) const {
    const Point a = Point::from_strings(x1, y1);
    const Point b = Point::from_strings(x2, y2);
    const Point d = Point::sub(a, b);
    return d.length();
}

FixedNum FixedMath::deg2rad(std::wstring_view n) const {
    const FixedNum degrees = parse_own(n, at::deg2rad);
    // Multiply first, then divide: 90 degrees gives the truncated 102943.5.
    const FixedNum p = degrees * deg2rad_pi;
    return p / FixedNum::from_int(180);
}

// ---- sums, differences, rounding to integers ----

PointStrings FixedMath::vec_add(std::wstring_view x1, std::wstring_view y1, std::wstring_view x2,
                                std::wstring_view y2) const {
    const Point a = Point::from_strings(x1, y1);
    const Point b = Point::from_strings(x2, y2);
    return Point::add(a, b).to_strings();
}

PointStrings FixedMath::vec_sub(std::wstring_view x1, std::wstring_view y1, std::wstring_view x2,
                                std::wstring_view y2) const {
    const Point a = Point::from_strings(x1, y1);
    const Point b = Point::from_strings(x2, y2);
    return Point::sub(a, b).to_strings();
}

PointInts FixedMath::vec_round(std::wstring_view x, std::wstring_view y) const {
    const Point a = Point::from_strings(x, y);
    return a.to_ints();
}

// ---- interpolation ----

std::int32_t FixedMath::lerp_int(std::wstring_view a, std::wstring_view b, std::int32_t max,
                                 std::int32_t f) const {
    // Both texts come before max is used: a bad text is reported even when
    // max is 0.
    const FixedNum from = parse_own(a, at::lerp_int_a);
    const FixedNum to = parse_own(b, at::lerp_int_b);
    const FixedNum numerator = FixedNum::from_int(f);
    const FixedNum denominator = FixedNum::from_int(max);
    const FixedNum t = numerator / denominator;
    const FixedNum r = lerp(from, to, t);
    return r.to_i32();
}

FixedNum FixedMath::lerp_string(std::wstring_view a, std::wstring_view b,
                                std::wstring_view f) const {
    const FixedNum from = parse_own(a, at::lerp_string_a);
    const FixedNum to = parse_own(b, at::lerp_string_b);
    const FixedNum t = parse_own(f, at::lerp_string_f);
    return lerp(from, to, t);
}

// ---- the x-intercept value ----

FixedNum FixedMath::get_x_intercept(std::wstring_view x1, std::wstring_view y1,
                                    std::wstring_view x2, std::wstring_view y2) const {
    const FixedNum ax = parse_own(x1, at::get_x_intercept_x1);
    const FixedNum ay = parse_own(y1, at::get_x_intercept_y1);
    const FixedNum bx = parse_own(x2, at::get_x_intercept_x2);
    const FixedNum by = parse_own(y2, at::get_x_intercept_y2);
    if (by == ay || bx == ax) {
        // A flat or vertical pair: the largest 32-bit value, signed by the
        // direction along x (0 when the points share their x).
        const FixedNum big = FixedNum::from_int(2147483647);
        const FixedNum g = FixedNum::sign(bx - ax);
        return big * g;
    }
    // (y1 - (x1 - m * y1)) / m with the slope m truncated first. This is the
    // value scripts have always been given, not the line's zero crossing.
    const FixedNum dy = by - ay;
    const FixedNum dx = bx - ax;
    const FixedNum m = dy / dx;
    const FixedNum k = m * ay;
    const FixedNum u = ax - k;
    const FixedNum v = ay - u;
    return v / m;
}

// ---- comparisons: exact, on the parsed values ----

bool FixedMath::lt(std::wstring_view x, std::wstring_view y) const {
    const FixedNum a = parse_own(x, at::lt_x);
    const FixedNum b = parse_own(y, at::lt_y);
    return a < b;
}

bool FixedMath::gt(std::wstring_view x, std::wstring_view y) const {
    const FixedNum a = parse_own(x, at::gt_x);
    const FixedNum b = parse_own(y, at::gt_y);
    return b < a;
}

bool FixedMath::ge(std::wstring_view x, std::wstring_view y) const {
    const FixedNum a = parse_own(x, at::ge_x);
    const FixedNum b = parse_own(y, at::ge_y);
    return !(a < b);
}

bool FixedMath::le(std::wstring_view x, std::wstring_view y) const {
    const FixedNum a = parse_own(x, at::le_x);
    const FixedNum b = parse_own(y, at::le_y);
    return !(b < a);
}

bool FixedMath::eq(std::wstring_view x, std::wstring_view y) const {
    const FixedNum a = parse_own(x, at::eq_x);
    const FixedNum b = parse_own(y, at::eq_y);
    return a == b;
}

// ---- power, scaling to integers, range mapping ----

FixedNum FixedMath::powu(std::wstring_view n, std::int32_t e) const {
    const FixedNum base = parse_own(n, at::powu);
    // The exponent is a count of multiplications: a negative one stands for
    // a count near 2^64 (no reciprocal), which FixedNum::powu settles early.
    const auto count = static_cast<std::uint64_t>(static_cast<std::int64_t>(e));
    return FixedNum::powu(base, count);
}

PointInts FixedMath::vec_scale(std::wstring_view x, std::wstring_view y,
                               std::wstring_view f) const {
    const Point a = Point::from_strings(x, y);
    const FixedNum factor = parse_own(f, at::vec_scale);
    // lerp(0, 1, f) is f itself, but its 1 - f step still fails for the most
    // negative factors, and scripts see that failure.
    const FixedNum s = lerp(0, 1, factor);
    return a.scale(s).to_ints();
}

std::int32_t FixedMath::int_map(std::int32_t value, std::int32_t istart, std::int32_t istop,
                                std::int32_t ostart, std::int32_t ostop) const {
    const FixedNum v = FixedNum::from_int(value);
    const FixedNum is = FixedNum::from_int(istart);
    const FixedNum ie = FixedNum::from_int(istop);
    const FixedNum os = FixedNum::from_int(ostart);
    const FixedNum oe = FixedNum::from_int(ostop);
    const FixedNum dout = oe - os;
    const FixedNum din = v - is;
    const FixedNum span = ie - is;
    // The quotient is cut to 16 fraction bits before it scales the output span.
    const FixedNum q = din / span;
    const FixedNum p = dout * q;
    const FixedNum r = os + p;
    return r.to_i32();
}

// ---- rounding to integers ----

std::int32_t FixedMath::floor(std::wstring_view value) const {
    const FixedNum x = parse_own(value, at::floor);
    return x.floor().to_i32();
}

std::int32_t FixedMath::round(std::wstring_view value) const {
    const FixedNum x = parse_own(value, at::round);
    return x.round().to_i32();
}

std::int32_t FixedMath::ceil(std::wstring_view value) const {
    const FixedNum x = parse_own(value, at::ceil);
    return x.ceil().to_i32();
}

}  // namespace qx
