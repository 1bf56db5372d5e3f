// FixedNum: a signed 64-bit fixed-point number with 16 fraction bits.
// Every operation is checked: a result out of range fails the script call
// (qx::fail) instead of wrapping. Products floor, quotients truncate.
#pragma once

#include <compare>
#include <cstdint>

#include "fixedpoint/failure.hpp"

namespace qx {

class FixedNum {
public:
    static constexpr int frac_bits = 16;
    static constexpr std::int64_t one_raw = std::int64_t{1} << frac_bits;

    constexpr FixedNum() = default;

    static constexpr FixedNum from_raw(std::int64_t raw) { return FixedNum(raw); }
    static constexpr FixedNum from_int(std::int32_t n) {
        return FixedNum(std::int64_t{n} * one_raw);
    }
    static constexpr FixedNum zero() { return FixedNum(0); }
    static constexpr FixedNum one() { return FixedNum(one_raw); }
    static constexpr FixedNum min() { return FixedNum(INT64_MIN); }
    static constexpr FixedNum max() { return FixedNum(INT64_MAX); }

    constexpr std::int64_t raw() const { return raw_; }

    // Whole part toward minus infinity; fails with "<text> overflows" when
    // it lies outside the signed 32-bit range.
    std::int32_t to_i32(Location where = Location::here()) const;
    // Nearest 32-bit float, ties to even.
    float to_f32() const;

    FixedNum floor() const;
    FixedNum ceil() const;   // "overflow" past the largest value
    FixedNum round() const;  // ties away from zero; "overflow" past the largest value

    FixedNum abs() const;  // "attempt to negate with overflow" for min()
    FixedNum operator-() const;

    friend FixedNum operator+(FixedNum a, FixedNum b);  // "attempt to add with overflow"
    friend FixedNum operator-(FixedNum a, FixedNum b);  // "attempt to subtract with overflow"
    friend FixedNum operator*(FixedNum a, FixedNum b);  // floor of the 128-bit product; "overflow"
    friend FixedNum operator/(FixedNum a, FixedNum b);  // truncated 128-bit quotient;
                                                        // "attempt to divide by zero", "overflow"
    FixedNum& operator+=(FixedNum b) { return *this = *this + b; }
    FixedNum& operator-=(FixedNum b) { return *this = *this - b; }
    FixedNum& operator*=(FixedNum b) { return *this = *this * b; }
    // Exact integer factor; "attempt to multiply with overflow".
    FixedNum& operator*=(std::int64_t n);

    friend constexpr bool operator==(FixedNum a, FixedNum b) = default;
    friend constexpr auto operator<=>(FixedNum a, FixedNum b) = default;
    // Exact comparison with a whole number (the number on the left).
    friend constexpr bool operator==(FixedNum a, std::int32_t n) {
        return a.raw_ == std::int64_t{n} * one_raw;
    }
    friend constexpr auto operator<=>(FixedNum a, std::int32_t n) {
        return a.raw_ <=> std::int64_t{n} * one_raw;
    }

    // x to the power n by n flooring multiplications, r = r * x from r = 1.
    // Counts near 2^64 finish at once with the same result.
    static FixedNum powu(FixedNum x, std::uint64_t n);
    // 0 for zero, else x / |x|.
    static FixedNum sign(FixedNum x);

private:
    constexpr explicit FixedNum(std::int64_t raw) : raw_(raw) {}
    std::int64_t raw_ = 0;
};

}  // namespace qx
