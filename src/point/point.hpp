// Point: the two-dimensional vector of the physics and of the FixedMath
// toolbox, and the two record forms in which a point reaches a script.
// Every operation uses the checked FixedNum arithmetic: products floor,
// quotients truncate, sums and differences fail on overflow.
#pragma once

#include <cstdint>
#include <string_view>

#include "fixedpoint/decimal.hpp"
#include "fixedpoint/fixed_num.hpp"

namespace qx {

// The engine's Vector2: two 32-bit floats. Only the snapshot uses it.
struct Vector2f {
    float x, y;
};

// Both coordinates as decimal text, in the print form.
struct PointStrings {
    DecimalText x, y;
};

// Both coordinates rounded (ties away from zero) to 32-bit integers.
struct PointInts {
    std::int32_t x, y;
};

struct Point {
    FixedNum x, y;

    static Point zero();
    static Point from_ints(std::int32_t x, std::int32_t y);
    static Point make(FixedNum x, FixedNum y);
    // Own-text parse of x, then of y; each failure names its own fixed
    // location, so a bad x is reported even when y is bad too.
    static Point from_strings(std::wstring_view x, std::wstring_view y);
    static Point from_strings(std::string_view x, std::string_view y);

    PointStrings to_strings() const;
    PointInts to_ints() const;

    // Square root of the sum of the floored squares: 8 fraction bits carry
    // information, and coordinates below 1/256 in magnitude square to 0.
    FixedNum length() const;
    // atan2(y, x).
    FixedNum angle() const;
    // Each coordinate divided by the length, or 0 when the length is 0.
    Point normalized() const;

    // x, then y, to the nearest whole number, ties away from zero.
    void round();
    Point rounded() const;

    static Point add(Point a, Point b);
    static Point sub(Point a, Point b);
    // Component by component, flooring.
    static Point mul(Point a, Point b);
    // Both sums are computed before either is stored: a failing y sum leaves
    // the point unchanged.
    void add_assign(Point b);
    Point scale(FixedNum s) const;
    Point div_scalar(FixedNum s) const;

    Vector2f to_vector2() const;

    friend bool operator==(const Point& a, const Point& b) = default;
};

}  // namespace qx
