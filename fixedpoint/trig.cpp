#include "fixedpoint/trig.hpp"

#include <cmath>
#include <cstdint>

namespace qx {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr FixedNum fixed_zero = FixedNum::zero();
constexpr FixedNum atan_k = FixedNum::from_raw(18432);  // 0.28125

FixedNum shr(FixedNum a, int s) { return FixedNum::from_raw(a.raw() >> s); }

// a / k for a whole k > 0: the truncated quotient of a * 2^16 by k * 2^16
// is that of the raw value by k, and it is never out of range.
FixedNum div_int(FixedNum a, std::int32_t k) { return FixedNum::from_raw(a.raw() / k); }

// pi / 2 as the checked quotient computes it: 205887 / 2 truncated.
constexpr FixedNum pi_halved = FixedNum::from_raw(fixed_pi.raw() / 2);

std::uint64_t isqrt(std::uint64_t v) {
    auto s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
    // The double estimate may be off by one either way near the top.
    while (u128{s} * s > v) --s;
    while (u128{s + 1} * (s + 1) <= v) ++s;
    return s;
}

}  // namespace

FixedNum sqrt(FixedNum x) {
    if (x < fixed_zero) fail("fixed point square root of a negative number");
    std::uint64_t s = isqrt(static_cast<std::uint64_t>(x.raw()));
    return FixedNum::from_raw(static_cast<std::int64_t>(s << 8));
}

FixedNum wrap_phase(FixedNum x) {
    // Stepping by whole periods T = 2P, first up while below -P and then
    // down while at or above P, ends at the one value in [-P, P) that
    // differs from x by a multiple of T; that value is found by one floor
    // modulo, shifted by P so the interval starts at 0.
    constexpr std::int64_t p = fixed_pi.raw();
    constexpr std::int64_t t = fixed_two_pi.raw();
    // T is exactly 2P, so after the one remainder a single step of T in
    // either direction brings the shifted value into [0, T).
    static_assert(t == 2 * p);
    if (x.raw() >= -p && x.raw() < p) return x;
    std::int64_t m = x.raw() % t + p;  // in (-T + P, T + P), no overflow
    if (m < 0) {
        m += t;
    } else if (m >= t) {
        m -= t;
    }
    return FixedNum::from_raw(m - p);
}

FixedNum sin(FixedNum x) {
    const FixedNum h = fixed_half_pi;
    if (x < -h) {
        x = (-h) - (x + h);
    } else if (x > h) {
        x = h - (x - h);
    }
    // Up to 2 in magnitude no step can leave the range (x^9 stays below
    // 2^9, every product below 2^42 raw): the same floors and truncations on
    // plain 64-bit integers, without the checks.
    constexpr std::int64_t small = 2 * FixedNum::one_raw;
    if (x.raw() >= -small && x.raw() <= small) {
        const std::int64_t xr = x.raw();
        std::int64_t q = (xr * xr) >> 16;
        q = (q * xr) >> 16;  // x^3
        std::int64_t v = xr - q / 6;
        q = (q * xr) >> 16;
        q = (q * xr) >> 16;  // x^5
        v += q / 120;
        q = (q * xr) >> 16;
        q = (q * xr) >> 16;  // x^7
        v -= (q / 315) >> 4;
        q = (q * xr) >> 16;
        q = (q * xr) >> 16;    // x^9
        v += (q / 2835) >> 7;  // / 81 / 7 / 5, each truncated, is / 2835 truncated
        return FixedNum::from_raw(v);
    }
    // The powers are those of powu, n flooring products r = r * x from
    // r = 1 (where 1 * x is x), taken from one running product: each power
    // is the same value, and the products past it are made only after the
    // steps before them, so the first failing step is still the same one.
    FixedNum p = x * x;
    p = p * x;  // x^3
    FixedNum r = x - div_int(p, 6);
    p = p * x;
    p = p * x;  // x^5
    r = r + div_int(p, 120);
    p = p * x;
    p = p * x;  // x^7
    r = r - shr(div_int(p, 315), 4);
    p = p * x;
    p = p * x;  // x^9
    r = r + shr(div_int(div_int(div_int(p, 81), 7), 5), 7);
    return r;
}

FixedNum cos(FixedNum x) {
    FixedNum a = x + fixed_half_pi;
    FixedNum w = wrap_phase(a);
    return sin(w);
}

FixedNum atan2(FixedNum y, FixedNum x) {
    FixedNum ay = y.abs();
    FixedNum ax = x.abs();

    const FixedNum p = fixed_pi;
    const FixedNum half = pi_halved;

    // |y| < |x|: atan(y / x) as x y / (x^2 + K y^2).
    auto lower = [&] {
        FixedNum prod = x * y;
        FixedNum q = x * x;  // powu(x, 2): 1 * x is x
        FixedNum s = y * y;
        FixedNum k = atan_k * s;
        FixedNum n = q + k;
        return prod / n;
    };
    // |y| >= |x|: the same for x / y, taken from a quarter turn.
    auto upper = [&] {
        FixedNum prod = x * y;
        FixedNum s = y * y;
        FixedNum q = x * x;
        FixedNum k = atan_k * q;
        FixedNum n = s + k;
        return prod / n;
    };

    if (y == fixed_zero) return x < fixed_zero ? p : fixed_zero;
    if (y > fixed_zero) {
        if (x == fixed_zero) return pi_halved;
        FixedNum d = ay - ax;
        if (x > fixed_zero) return d < fixed_zero ? lower() : half - upper();
        return d < fixed_zero ? p + lower() : half - upper();
    }
    if (x == fixed_zero) return FixedNum::from_raw((-p).raw() / 2);
    FixedNum d = ay - ax;
    if (x > fixed_zero) return d < fixed_zero ? lower() : (-half) - upper();
    return d < fixed_zero ? (-p) + lower() : (-half) - upper();
}

}  // namespace qx
