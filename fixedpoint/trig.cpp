#include "fixedpoint/trig.hpp"

#include <cmath>
#include <cstdint>

namespace qx {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr FixedNum fixed_zero = FixedNum::zero();
constexpr FixedNum atan_k = FixedNum::from_raw(18432);  // 0.28125

FixedNum shr(FixedNum a, int s) { return FixedNum::from_raw(a.raw() >> s); }

FixedNum div_int(FixedNum a, std::int32_t k) { return a / FixedNum::from_int(k); }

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
    std::int64_t shifted = x.raw() % t + p;  // in (-T + P, T + P), no overflow
    std::int64_t m = shifted % t;
    if (m < 0) m += t;
    return FixedNum::from_raw(m - p);
}

FixedNum sin(FixedNum x) {
    const FixedNum h = fixed_half_pi;
    if (x < -h) {
        x = (-h) - (x + h);
    } else if (x > h) {
        x = h - (x - h);
    }
    FixedNum r = x - div_int(FixedNum::powu(x, 3), 6);
    r = r + div_int(FixedNum::powu(x, 5), 120);
    r = r - shr(div_int(FixedNum::powu(x, 7), 315), 4);
    r = r + shr(div_int(div_int(div_int(FixedNum::powu(x, 9), 81), 7), 5), 7);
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
    const FixedNum half = p / FixedNum::from_int(2);

    // |y| < |x|: atan(y / x) as x y / (x^2 + K y^2).
    auto lower = [&] {
        FixedNum prod = x * y;
        FixedNum q = FixedNum::powu(x, 2);
        FixedNum s = FixedNum::powu(y, 2);
        FixedNum k = atan_k * s;
        FixedNum n = q + k;
        return prod / n;
    };
    // |y| >= |x|: the same for x / y, taken from a quarter turn.
    auto upper = [&] {
        FixedNum prod = x * y;
        FixedNum s = FixedNum::powu(y, 2);
        FixedNum q = FixedNum::powu(x, 2);
        FixedNum k = atan_k * q;
        FixedNum n = s + k;
        return prod / n;
    };

    if (y == fixed_zero) return x < fixed_zero ? p : fixed_zero;
    if (y > fixed_zero) {
        if (x == fixed_zero) return p / FixedNum::from_int(2);
        FixedNum d = ay - ax;
        if (x > fixed_zero) return d < fixed_zero ? lower() : half - upper();
        return d < fixed_zero ? p + lower() : half - upper();
    }
    if (x == fixed_zero) return (-p) / FixedNum::from_int(2);
    FixedNum d = ay - ax;
    if (x > fixed_zero) return d < fixed_zero ? lower() : (-half) - upper();
    return d < fixed_zero ? (-p) + lower() : (-half) - upper();
}

}  // namespace qx
