#include "fixedpoint/fixed_num.hpp"

#include <cstdint>

#include "fixedpoint/decimal.hpp"

namespace qx {

namespace {

__extension__ typedef __int128 i128;

constexpr i128 raw_min = INT64_MIN;
constexpr i128 raw_max = INT64_MAX;
constexpr std::int64_t frac_mask = FixedNum::one_raw - 1;

bool in_range(i128 v) { return v >= raw_min && v <= raw_max; }

}  // namespace

std::int32_t FixedNum::to_i32(Location where) const {
    std::int64_t whole = raw_ >> frac_bits;
    if (whole < INT32_MIN || whole > INT32_MAX) {
        DecimalText text = print(*this);
        fail(text.view(), " overflows", where);
    }
    return static_cast<std::int32_t>(whole);
}

float FixedNum::to_f32() const {
    // The 64-bit to 32-bit float conversion rounds once, to nearest with ties
    // to even; the scale by 2^-16 is exact.
    return static_cast<float>(raw_) * (1.0f / 65536.0f);
}

FixedNum FixedNum::floor() const { return FixedNum(raw_ & ~frac_mask); }

FixedNum FixedNum::ceil() const {
    std::int64_t down = raw_ & ~frac_mask;
    if ((raw_ & frac_mask) == 0) return FixedNum(down);
    std::int64_t up;
    if (__builtin_add_overflow(down, one_raw, &up)) fail("overflow");
    return FixedNum(up);
}

FixedNum FixedNum::round() const {
    std::int64_t down = raw_ & ~frac_mask;
    std::int64_t frac = raw_ & frac_mask;
    bool half_bit = (raw_ & (std::int64_t{1} << 15)) != 0;
    // A negative exact half keeps its floor: ties go away from zero.
    if (!half_bit || (frac == 0x8000 && raw_ < 0)) return FixedNum(down);
    std::int64_t up;
    if (__builtin_add_overflow(down, one_raw, &up)) fail("overflow");
    return FixedNum(up);
}

FixedNum FixedNum::abs() const { return raw_ >= 0 ? *this : -*this; }

FixedNum FixedNum::operator-() const {
    if (raw_ == INT64_MIN) fail("attempt to negate with overflow");
    return FixedNum(-raw_);
}

FixedNum operator+(FixedNum a, FixedNum b) {
    std::int64_t r;
    if (__builtin_add_overflow(a.raw_, b.raw_, &r)) fail("attempt to add with overflow");
    return FixedNum(r);
}

FixedNum operator-(FixedNum a, FixedNum b) {
    std::int64_t r;
    if (__builtin_sub_overflow(a.raw_, b.raw_, &r)) fail("attempt to subtract with overflow");
    return FixedNum(r);
}

FixedNum operator*(FixedNum a, FixedNum b) {
    // The arithmetic shift of the exact product rounds toward minus infinity.
    i128 r = (i128{a.raw_} * b.raw_) >> FixedNum::frac_bits;
    if (!in_range(r)) fail("overflow");
    return FixedNum(static_cast<std::int64_t>(r));
}

FixedNum operator/(FixedNum a, FixedNum b) {
    if (b.raw_ == 0) fail("attempt to divide by zero");
    // A dividend below 2^47 in magnitude keeps the scaled dividend within 64
    // bits, and then so is the quotient: the 64-bit division gives the same
    // truncated result without the 128-bit one's cost.
    //
    // Below 2^37 and 2^53 the scaled dividend n (a multiple of 2^16, so
    // |n| <= 2^53 - 2^16) and the divisor b are exact doubles, and their
    // quotient rounded to nearest, truncated, is the exact truncated quotient
    // t. Rounding is monotonic and whole numbers below 2^53 are exact doubles,
    // so the rounded quotient lies between t and k = t + 1 in magnitude, and
    // could only be wrong by reaching k itself. That needs k - |n / b| =
    // d / |b|, with d >= 1 a whole number, to be at most half the spacing of
    // the doubles just below k, and that half is at most k * 2^-53; with
    // k * |b| = |n| + d this means |n| >= d * (2^53 - 1), which no n here
    // reaches.
    constexpr std::int64_t exact = std::int64_t{1} << 37;
    constexpr std::int64_t exact_divisor = std::int64_t{1} << 53;
    if (a.raw_ > -exact && a.raw_ < exact && b.raw_ > -exact_divisor && b.raw_ < exact_divisor) {
        const std::int64_t n = a.raw_ * FixedNum::one_raw;
        return FixedNum(
            static_cast<std::int64_t>(static_cast<double>(n) / static_cast<double>(b.raw_)));
    }
    constexpr std::int64_t narrow = std::int64_t{1} << 47;
    if (a.raw_ > -narrow && a.raw_ < narrow) {
        return FixedNum((a.raw_ * FixedNum::one_raw) / b.raw_);
    }
    i128 r = (i128{a.raw_} * FixedNum::one_raw) / b.raw_;  // truncates toward zero
    if (!in_range(r)) fail("overflow");
    return FixedNum(static_cast<std::int64_t>(r));
}

FixedNum& FixedNum::operator*=(std::int64_t n) {
    std::int64_t r;
    if (__builtin_mul_overflow(raw_, n, &r)) fail("attempt to multiply with overflow");
    raw_ = r;
    return *this;
}

FixedNum FixedNum::powu(FixedNum x, std::uint64_t n) {
    // The result must be exactly that of n flooring products r = r * x from
    // r = 1; a count near 2^64 (a negative script exponent) must still finish.
    if (n == 0) return one();
    if (x.raw_ == one_raw) return one();                                       // 1 * 1 stays 1
    if (x.raw_ == -one_raw) return (n & 1) != 0 ? from_raw(-one_raw) : one();  // exact sign flips
    if (x.raw_ > -one_raw && x.raw_ < one_raw) {
        // |x| < 1: |r| never grows past 1, so the product fits 64 bits, and
        // it shrinks to 0 within about 2 * 65536 steps (every two flooring
        // products take at least one unit off), after which it stays 0.
        std::int64_t r = one_raw;
        for (std::uint64_t i = 0; i < n && r != 0; ++i) r = (r * x.raw_) >> frac_bits;
        return from_raw(r);
    }
    // |x| > 1: |r| grows by at least one unit a step and fails with
    // "overflow" after a bounded number of steps.
    FixedNum r = one();
    for (std::uint64_t i = 0; i < n; ++i) r = r * x;
    return r;
}

FixedNum FixedNum::sign(FixedNum x) {
    if (x == zero()) return zero();
    return x / x.abs();
}

}  // namespace qx
