// FixedNum arithmetic, rounding, conversions, powu and sign.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "tests/unit/support.hpp"

namespace qx::test {
namespace {

// The type lies outside the standard, and __extension__ keeps pedantic builds from warning about
// it. Only the search for near-whole quotients uses it; the exact reference does without.
__extension__ typedef __int128 i128;

// ---------------------------------------------------------------------------
// Conversions

TEST(FixedConvert, FromInt32IsExact) {
    // A number is stored as a count of 1/65536, so a whole n has the raw value n * one. The factor
    // is widened to 64 bits before the product.
    EXPECT_EQ(FixedNum::from_int(-2147483648).raw(), std::int64_t{-2147483648} * one);
    EXPECT_EQ(FixedNum::from_int(2147483647).raw(), std::int64_t{2147483647} * one);
    EXPECT_EQ(FixedNum::from_int(-7).raw(), -7 * one);
}

TEST(FixedConvert, ToInt32FloorsTheWholePart) {
    struct Case {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"2.7", 2},
        {"-2.3", -3},
        {"-0.00002", -1},
        {"0.99998", 0},
        {"2147483647.99998", 2147483647},
        {"-2147483648", -2147483648},
        {"-2147483647.5", -2147483648},
    };
    // The result is floored, not cut towards zero: -2.3 gives -3 and -0.00002 gives -1. So
    // -2147483647.5 still fits, as the lowest 32-bit number.
    for (const Case& c : cases) EXPECT_EQ(num(c.text).to_i32(), c.expected) << c.text;
}

TEST(FixedConvert, ToInt32OutOfRangeNamesTheNumberAndWhere) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"2147483648", "2147483648 overflows"},
        {"-2147483648.00002", "-2147483648.00002 overflows"},
        {"140737488355327.99998", "140737488355327.99998 overflows"},
        {"-140737488355328", "-140737488355328 overflows"},
    };
    // A made-up place, to see that the caller's location reaches the failure.
    const Location where{"caller", 12, 34};
    for (const Case& c : cases) {
        const Failure f = failure_of([&] { (void)num(c.text).to_i32(where); });
        // The message shows the number before flooring: -2147483648.00002 fails because its floor
        // is -2147483649, yet the text keeps the fraction.
        EXPECT_EQ(f.message(), c.message) << c.text;
        EXPECT_TRUE(reported_at(f, where)) << c.text;
    }
}

TEST(FixedConvert, ToFloatIsNearestTiesToEven) {
    // A float holds 24 significant bits, so 16777217 lies halfway between 16777216 and 16777218
    // and goes to the one with the even last bit.
    EXPECT_EQ(FixedNum::from_int(16777217).to_f32(), 16777216.0f);
    // Also halfway, between 16777218 and 16777220; here the even choice is upwards.
    EXPECT_EQ(FixedNum::from_int(16777219).to_f32(), 16777220.0f);
    EXPECT_EQ(raw(6554).to_f32(), 0.100006103515625f);
    EXPECT_EQ(raw(1).to_f32(), 1.0f / 65536.0f);
    EXPECT_EQ(raw(-98304).to_f32(), -1.5f);
    // The largest number is 2^47 less one unit, which a float can't tell from 2^47.
    EXPECT_EQ(FixedNum::max().to_f32(), 140737488355328.0f);
    EXPECT_EQ(FixedNum::min().to_f32(), -140737488355328.0f);
    // 2^24 + 1 units above 2^24: halfway in the float grid, so the even one.
    EXPECT_EQ(raw((std::int64_t{1} << 40) + (std::int64_t{1} << 16)).to_f32(), 16777216.0f);
}

// ---------------------------------------------------------------------------
// Sum, difference, negation

TEST(FixedArith, CheckedSumsAndNegation) {
    EXPECT_EQ((num("1.5") + num("2.25")), num("3.75"));
    EXPECT_EQ((num("1.5") - num("2.25")), num("-0.75"));
    EXPECT_EQ(-num("1.5"), num("-1.5"));
    EXPECT_EQ(num("-1.5").abs(), num("1.5"));
    EXPECT_EQ(FixedNum::max().abs(), FixedNum::max());
    // The lowest number with a positive counterpart; raw_min itself has none.
    EXPECT_EQ(raw(raw_min + 1).abs(), FixedNum::max());
    // Raw (2^63 - 1) - 2^63 = -1: limits of opposite sign add without overflow.
    EXPECT_EQ(FixedNum::max() + FixedNum::min(), raw(-1));
}

TEST(FixedArith, FailuresCarryTheirTexts) {
    struct Case {
        const char* what;
        void (*run)();
        const char* message;
    } cases[] = {
        {"max + unit", [] { (void)(FixedNum::max() + raw(1)); }, "attempt to add with overflow"},
        {"min + -unit", [] { (void)(FixedNum::min() + raw(-1)); }, "attempt to add with overflow"},
        {"min - unit", [] { (void)(FixedNum::min() - raw(1)); },
         "attempt to subtract with overflow"},
        {"0 - min", [] { (void)(FixedNum::zero() - FixedNum::min()); },
         "attempt to subtract with overflow"},
        {"-min", [] { (void)(-FixedNum::min()); }, "attempt to negate with overflow"},
        {"|min|", [] { (void)FixedNum::min().abs(); }, "attempt to negate with overflow"},
        {"1 / 0", [] { (void)(FixedNum::one() / FixedNum::zero()); }, "attempt to divide by zero"},
        {"0 / 0", [] { (void)(FixedNum::zero() / FixedNum::zero()); }, "attempt to divide by zero"},
        {"max * 2", [] { (void)(FixedNum::max() * num("2")); }, "overflow"},
        {"min * -1", [] { (void)(FixedNum::min() * num("-1")); }, "overflow"},
        {"min / -1", [] { (void)(FixedNum::min() / num("-1")); }, "overflow"},
        {"max / 0.5", [] { (void)(FixedNum::max() / num("0.5")); }, "overflow"},
        {"max *= 2",
         [] {
             FixedNum x = FixedNum::max();
             // The std::int64_t operand picks the form that multiplies by a whole number. It fails
             // with a text of its own, while the FixedNum product says only "overflow".
             x *= std::int64_t{2};
         },
         "attempt to multiply with overflow"},
        {"min *= -1",
         [] {
             FixedNum x = FixedNum::min();
             x *= std::int64_t{-1};
         },
         "attempt to multiply with overflow"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_of(c.run).message(), c.message) << c.what;
}

TEST(FixedArith, InPlaceFormsMatchAndLeaveOperandOnFailure) {
    FixedNum a = num("1.5");
    a += num("0.25");
    EXPECT_EQ(a, num("1.75"));
    a -= num("2");
    EXPECT_EQ(a, num("-0.25"));
    a *= num("0.1");  // -0.25 * 0.1 floors
    // -16384 * 6554 / 65536 = -1638.5 floors to -1639 in both forms.
    EXPECT_EQ(a, num("-0.25") * num("0.1"));
    a *= std::int64_t{0};
    EXPECT_EQ(a, FixedNum::zero());
    FixedNum b = raw(-3);
    b *= std::int64_t{-5};
    // Only raw units are multiplied, with no division by 65536: -3 units times -5 are 15 units.
    EXPECT_EQ(b, raw(15));

    FixedNum m = FixedNum::max();
    EXPECT_EQ(failure_of([&] { m += raw(1); }).message(), "attempt to add with overflow");
    // A failed operation must not store its result, so m can be used again for the next check.
    EXPECT_EQ(m, FixedNum::max());
    EXPECT_EQ(failure_of([&] { m *= num("2"); }).message(), "overflow");
    EXPECT_EQ(m, FixedNum::max());
    EXPECT_EQ(failure_of([&] { m *= std::int64_t{3}; }).message(),
              "attempt to multiply with overflow");
    EXPECT_EQ(m, FixedNum::max());
    FixedNum n = FixedNum::min();
    EXPECT_EQ(failure_of([&] { n -= raw(1); }).message(), "attempt to subtract with overflow");
    EXPECT_EQ(n, FixedNum::min());
}

// ---------------------------------------------------------------------------
// Products floor, quotients truncate

TEST(FixedArith, ProductsFloorQuotientsTruncate) {
    // -0.1 * 0.1 is -655.4 units and floors to -656, while 0.1 * 0.1 gives 655; -1 / 3 is
    // -21845.33 units and is cut to -21845. So a product's size can change with its sign and a
    // quotient's doesn't.
    struct Case {
        FixedNum result;
        std::int64_t expected;
    } cases[] = {
        {num("-0.1") * num("0.1"), -656},
        {num("0.1") * num("0.1"), 655},
        {raw(1) * raw(1), 0},
        {raw(-1) * raw(1), -1},
        {raw(-1) * raw(-1), 0},
        {num("-1") / num("3"), -21845},
        {num("1") / num("3"), 21845},
        {raw(1) / raw(196608), 0},
        {raw(-1) / raw(196608), 0},
        {FixedNum::min() / num("1"), raw_min},
        {FixedNum::min() * num("1"), raw_min},
        {FixedNum::max() / num("-1"), -raw_max},
        {num("-2") * num("3.5"), -7 * one},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].result.raw(), cases[i].expected) << "case " << i;
    }
    EXPECT_EQ(text_of(num("-0.1") * num("0.1")), "-0.01001");
    EXPECT_EQ(text_of(num("-1") / num("3")), "-0.33333");
}

// An exact reference built on 32-bit limbs and long division, independent of
// 128-bit integer support: sign and magnitude, the magnitude as hi:lo.
struct U128 {
    std::uint64_t hi = 0, lo = 0;
};

std::uint64_t magnitude(std::int64_t v) {
    // Negating the lowest number would overflow as signed; complement plus one on the unsigned
    // value gives 2^63.
    return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

U128 mul_u64(std::uint64_t a, std::uint64_t b) {
    // Schoolbook product of 32-bit halves: each partial product fits 64 bits. With a = b = 2^32
    // only p11 = 1 is left, so hi is 1 and lo is 0.
    std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // Three terms below 2^32 each, so the sum can't wrap; its upper half is the carry into hi.
    std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    U128 r;
    r.lo = (p00 & 0xffffffffu) | (mid << 32);
    r.hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    return r;
}

// q = n / d by shift and subtract, with the remainder.
U128 div_u128(U128 n, std::uint64_t d, std::uint64_t& rem) {
    // d must not be 0, or every bit of q would be set.
    U128 q;
    std::uint64_t r = 0;
    for (int bit = 127; bit >= 0; --bit) {
        std::uint64_t in = bit >= 64 ? (n.hi >> (bit - 64)) & 1 : (n.lo >> bit) & 1;
        // r stays below d, so doubling it can lose a bit only when d is above 2^63. carry stands
        // for that bit, and the wrapped r -= d then still leaves the right remainder.
        bool carry = (r >> 63) != 0;
        r = (r << 1) | in;
        if (carry || r >= d) {
            r -= d;
            if (bit >= 64) {
                q.hi |= std::uint64_t{1} << (bit - 64);
            } else {
                q.lo |= std::uint64_t{1} << bit;
            }
        }
    }
    rem = r;
    return q;
}

// The signed value -mag or +mag when it fits 64 bits.
std::optional<std::int64_t> signed_fit(bool negative, U128 mag) {
    if (mag.hi != 0) return std::nullopt;
    if (negative) {
        // The negative side reaches one further: a magnitude of exactly 2^63 is raw_min.
        if (mag.lo > std::uint64_t{1} << 63) return std::nullopt;
        return static_cast<std::int64_t>(~mag.lo + 1);
    }
    if (mag.lo > static_cast<std::uint64_t>(raw_max)) return std::nullopt;
    return static_cast<std::int64_t>(mag.lo);
}

std::optional<std::int64_t> reference_mul(std::int64_t a, std::int64_t b) {
    bool negative = (a < 0) != (b < 0);
    U128 p = mul_u64(magnitude(a), magnitude(b));
    std::uint64_t rem = 0;
    // Both raw factors carry 65536, so one of them is divided out again.
    U128 q = div_u128(p, 65536, rem);
    if (negative && rem != 0) {  // floor: away from zero for negative results
        // Raw -1 times 1 gives q = 0 with remainder 1; q becomes 1 and the result -1. The carry
        // into hi matters when lo is all ones.
        if (++q.lo == 0) ++q.hi;
    }
    if (q.hi == 0 && q.lo == 0) negative = false;
    return signed_fit(negative, q);
}

std::optional<std::int64_t> reference_div(std::int64_t a, std::int64_t b) {
    bool negative = (a < 0) != (b < 0);
    // Scaled up before dividing, so the quotient is again in units of 1/65536. The product needs
    // up to 80 bits, hence U128.
    U128 n = mul_u64(magnitude(a), 65536);
    std::uint64_t rem = 0;
    U128 q = div_u128(n, magnitude(b), rem);  // truncation of the magnitude
    if (q.hi == 0 && q.lo == 0) negative = false;
    return signed_fit(negative, q);
}

std::vector<std::int64_t> sample_raws() {
    std::vector<std::int64_t> v = {0,
                                   1,
                                   -1,
                                   2,
                                   -2,
                                   one,
                                   -one,
                                   one - 1,
                                   -(one - 1),
                                   one + 1,
                                   -(one + 1),
                                   raw_min,
                                   raw_min + 1,
                                   raw_max,
                                   raw_max - 1,
                                   raw_min / 2,
                                   raw_max / 2,
                                   3 * one,
                                   1 << 8,
                                   -(1 << 8),
                                   std::int64_t{1} << 47,
                                   -(std::int64_t{1} << 47),
                                   3037000499,
                                   -3037000499,
                                   196608,
                                   -196608};
    // A fixed seed gives the same numbers in each run, so a failure can be repeated.
    std::mt19937_64 gen(20240517);
    for (int i = 0; i < 400; ++i) {
        std::uint64_t bits = gen();
        int width = static_cast<int>(gen() % 64);  // all magnitudes, small ones often
        std::int64_t r = static_cast<std::int64_t>(width == 0 ? bits : bits >> width);
        // Only width 0 can leave r negative, and r > 0 then keeps it as it is, so the lowest
        // number is never negated.
        v.push_back((gen() & 1) != 0 && r > 0 ? -r : r);
    }
    return v;
}

TEST(FixedArith, ProductsAndQuotientsMatchExactReference) {
    std::vector<std::int64_t> raws = sample_raws();
    for (std::int64_t a : raws) {
        for (std::int64_t b : raws) {
            std::optional<std::int64_t> m = reference_mul(a, b);
            // An empty reference means that the exact result doesn't fit 64 bits, so the operator
            // must fail.
            if (m) {
                ASSERT_EQ((raw(a) * raw(b)).raw(), *m) << a << " * " << b;
            } else {
                ASSERT_EQ(failure_of([&] { (void)(raw(a) * raw(b)); }).message(), "overflow")
                    << a << " * " << b;
            }
            // Checked before reference_div(), which can't take a zero divisor.
            if (b == 0) {
                ASSERT_EQ(failure_of([&] { (void)(raw(a) / raw(b)); }).message(),
                          "attempt to divide by zero");
                continue;
            }
            std::optional<std::int64_t> d = reference_div(a, b);
            if (d) {
                ASSERT_EQ((raw(a) / raw(b)).raw(), *d) << a << " / " << b;
            } else {
                ASSERT_EQ(failure_of([&] { (void)(raw(a) / raw(b)); }).message(), "overflow")
                    << a << " / " << b;
            }
        }
    }
}

// The quotient's double path (|a| < 2^37, |b| < 2^53) where rounding is
// likeliest to reach the next whole number: quotients just below and at a
// whole number, the largest dividends, divisors from 1 to nearly 2^53. The
// same below every power of two up to the 64-bit path's 2^47, so that a
// double path stretched past its bound shows here too.
TEST(FixedArith, QuotientsNearAWholeNumberTruncateExactly) {
    std::vector<std::int64_t> tops;
    for (int bits = 37; bits <= 47; ++bits) tops.push_back((std::int64_t{1} << bits) - 1);
    std::vector<std::int64_t> divisors = {1,
                                          2,
                                          3,
                                          7,
                                          one - 1,
                                          one,
                                          one + 1,
                                          (std::int64_t{1} << 26) + 1,
                                          (std::int64_t{1} << 52) - 1,
                                          (std::int64_t{1} << 53) - 1,
                                          std::int64_t{1} << 53};
    std::mt19937_64 gen(53);
    for (int i = 0; i < 100; ++i) {
        // The shift of 11 to 63 leaves at most 53 bits, in all sizes; | 1 rules out a zero
        // divisor.
        divisors.push_back(static_cast<std::int64_t>(gen() >> (11 + gen() % 53)) | 1);
    }
    for (const std::int64_t top : tops) {
        for (const std::int64_t b : divisors) {
            // Whole quotients k up to the largest that dividends below `top` give.
            const auto k_top =
                std::max<std::int64_t>(static_cast<std::int64_t>(i128{top} * one / b), 1);
            // With large divisors k_top can be 1 and k_top - 1 is then 0, which the loop skips.
            std::vector<std::int64_t> ks = {1, 2, k_top - 1, k_top};
            for (int i = 0; i < 20; ++i) ks.push_back(1 + static_cast<std::int64_t>(gen() % k_top));
            for (const std::int64_t k : ks) {
                if (k < 1) continue;
                // The dividends a * 2^16 nearest to k * b on either side.
                const auto a0 = static_cast<std::int64_t>(i128{k} * b / one);
                // For k = 2 and b = 3 * one, a0 is 6 and a runs from 4 to 8: raw 5 gives 1.67, cut
                // to 1, and raw 6 gives exactly 2. The range is held within 1 and top.
                const std::int64_t last = std::min(a0 + 2, top);
                for (std::int64_t a = std::max<std::int64_t>(a0 - 2, 1); a <= last; ++a) {
                    for (const std::int64_t sa : {a, -a}) {
                        for (const std::int64_t sb : {b, -b}) {
                            // reference_div() has a value here: a is below 2^47, so a * 65536
                            // stays under 2^63 even for divisor 1.
                            ASSERT_EQ((raw(sa) / raw(sb)).raw(), *reference_div(sa, sb))
                                << sa << " / " << sb;
                        }
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Comparisons

TEST(FixedCompare, WithWholeNumbersIsExact) {
    // One unit above 5 is already greater than 5, so the comparison can't floor the number first.
    EXPECT_TRUE(raw(5 * one + 1) > 5);
    EXPECT_FALSE(raw(5 * one + 1) < 5);
    EXPECT_TRUE(raw(5 * one) >= 5);
    EXPECT_TRUE(raw(5 * one - 1) < 5);
    EXPECT_TRUE(raw(5 * one) == 5);
    EXPECT_TRUE(raw(-1) < 0);
    // The limits lie far outside 32 bits; converting them to int for the comparison would fail.
    EXPECT_TRUE(FixedNum::max() > 2147483647);
    EXPECT_TRUE(FixedNum::min() < -2147483647 - 1);
    EXPECT_TRUE(raw(std::int64_t{-2147483648} * one) >= -2147483647 - 1);
    EXPECT_TRUE(raw(1) > raw(0));
    EXPECT_TRUE(FixedNum::min() < FixedNum::max());
}

// ---------------------------------------------------------------------------
// Rounding to whole numbers

TEST(FixedRounding, FloorCeilRound) {
    struct Case {
        const char* text;
        const char* floor;
        // nullptr in this and the next column says that the call must fail with overflow, since
        // the result would be 2^47.
        const char* ceil;
        const char* round;
    } cases[] = {
        {"2.5", "2", "3", "3"},
        {"-2.5", "-3", "-2", "-3"},
        {"2.3", "2", "3", "2"},
        {"-2.3", "-3", "-2", "-2"},
        {"-2.7", "-3", "-2", "-3"},
        {"0.5", "0", "1", "1"},
        {"-0.5", "-1", "0", "-1"},
        {"-0.00002", "-1", "0", "0"},
        {"7", "7", "7", "7"},
        {"-7", "-7", "-7", "-7"},
        {"0.49999", "0", "1", "0"},
        {"-0.50002", "-1", "0", "-1"},
        {"140737488355327.00002", "140737488355327", nullptr, "140737488355327"},
        {"140737488355327.49998", "140737488355327", nullptr, "140737488355327"},
        {"140737488355327.5", "140737488355327", nullptr, nullptr},
        {"140737488355327.99998", "140737488355327", nullptr, nullptr},
        {"140737488355327", "140737488355327", "140737488355327", "140737488355327"},
        {"-140737488355327.5", "-140737488355328", "-140737488355327", "-140737488355328"},
        {"-140737488355328", "-140737488355328", "-140737488355328", "-140737488355328"},
    };
    for (const Case& c : cases) {
        FixedNum x = num(c.text);
        // floor() has no failing case: the lowest number is itself whole.
        EXPECT_EQ(x.floor(), num(c.floor)) << c.text;
        if (c.ceil) {
            EXPECT_EQ(x.ceil(), num(c.ceil)) << c.text;
        } else {
            EXPECT_EQ(failure_of([&] { (void)x.ceil(); }).message(), "overflow") << c.text;
        }
        // Halves go away from zero: 140737488355327.5 has no whole number above it to take, but
        // its negative rounds to the lowest number.
        if (c.round) {
            EXPECT_EQ(x.round(), num(c.round)) << c.text;
        } else {
            EXPECT_EQ(failure_of([&] { (void)x.round(); }).message(), "overflow") << c.text;
        }
    }
}

// ---------------------------------------------------------------------------
// sign

TEST(FixedSign, OfEachKind) {
    EXPECT_EQ(FixedNum::sign(raw(1)), num("1"));
    EXPECT_EQ(FixedNum::sign(raw(-1)), num("-1"));
    EXPECT_EQ(FixedNum::sign(FixedNum::max()), num("1"));
    EXPECT_EQ(FixedNum::sign(raw(raw_min + 1)), num("-1"));
    EXPECT_EQ(FixedNum::sign(FixedNum::zero()), FixedNum::zero());
    // The lowest number fails with the text of a negation, although its neighbour one unit up has
    // a sign.
    EXPECT_EQ(failure_of([] { (void)FixedNum::sign(FixedNum::min()); }).message(),
              "attempt to negate with overflow");
}

// ---------------------------------------------------------------------------
// powu

// The definition: n flooring products from 1, the running product on the left.
FixedNum step_by_step(FixedNum x, std::uint64_t n) {
    FixedNum r = FixedNum::one();
    // Each product floors, so the order counts and this can't be replaced by squaring.
    for (std::uint64_t i = 0; i < n; ++i) r = r * x;
    return r;
}

// 2^64 - 1 is odd, so huge - 1 is the matching even count.
constexpr std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();

TEST(FixedPowu, Examples) {
    EXPECT_EQ(FixedNum::powu(num("2"), 10), num("1024"));
    EXPECT_EQ(FixedNum::powu(num("0.5"), 3), num("0.125"));
    // From 1 the raw products are -6554, then 655.4 floored to 655, then -65.5 floored to -66.
    EXPECT_EQ(FixedNum::powu(num("-0.1"), 3).raw(), -66);
    EXPECT_EQ(text_of(FixedNum::powu(num("-0.1"), 3)), "-0.001");
    EXPECT_EQ(FixedNum::powu(FixedNum::zero(), 0), FixedNum::one());
    EXPECT_EQ(FixedNum::powu(FixedNum::min(), 0), FixedNum::one());
    // -2^47 is the lowest number and fits; +2^47 is one unit past the largest.
    EXPECT_EQ(FixedNum::powu(num("-2"), 47), FixedNum::min());
    EXPECT_EQ(failure_of([] { (void)FixedNum::powu(num("2"), 47); }).message(), "overflow");
    EXPECT_EQ(FixedNum::powu(num("2"), 46), num("70368744177664"));
    // One product from 1 is exact, limits included.
    for (std::int64_t r : sample_raws()) EXPECT_EQ(FixedNum::powu(raw(r), 1), raw(r)) << r;
}

TEST(FixedPowu, HugeCountsOfUnitAndSmallBasesFinish) {
    // Stepping 2^64 - 1 times would not finish in any useful time, so powu() has to get there
    // without it.
    EXPECT_EQ(FixedNum::powu(num("1"), huge), num("1"));
    EXPECT_EQ(FixedNum::powu(num("-1"), huge), num("-1"));
    EXPECT_EQ(FixedNum::powu(num("-1"), huge - 1), num("1"));
    // 0.99999 is stored as 65535 units. Flooring takes at least one unit per product, so the power
    // reaches zero by count 65536.
    EXPECT_EQ(FixedNum::powu(num("0.99999"), huge), FixedNum::zero());
    EXPECT_EQ(FixedNum::powu(num("0.5"), huge), FixedNum::zero());
    EXPECT_EQ(FixedNum::powu(FixedNum::zero(), huge), FixedNum::zero());
    // One unit above 1: each product adds at least one unit, so the power must overflow in the
    // end.
    EXPECT_EQ(failure_of([] { (void)FixedNum::powu(raw(one + 1), huge); }).message(), "overflow");
    EXPECT_EQ(failure_of([] { (void)FixedNum::powu(raw(-one - 1), huge); }).message(), "overflow");
    EXPECT_EQ(failure_of([] { (void)FixedNum::powu(FixedNum::min(), huge); }).message(),
              "overflow");
}

// Bases with |x| < 1, those nearest to +-1 (the slowest to die out) included.
std::vector<std::int64_t> small_bases() {
    std::vector<std::int64_t> v = {0,       1,          -1,      one - 1,  -(one - 1),
                                   one - 2, -(one - 2), one / 2, -one / 2, 6554,
                                   -6554,   65000,      -65000,  32769,    -32769};
    for (std::int64_t r = -(one - 1); r < one; r += 4099) v.push_back(r);
    return v;
}

TEST(FixedPowu, ShortcutsAgreeWithStepByStep) {
    // The counts lie around the slowest endings: base one - 1 reaches zero at 65536, and -(one -
    // 1) at 131070, since it loses a unit only at every second product. The neighbours test both
    // even and odd counts.
    const std::uint64_t counts[] = {0,     1,     2,     3,      5,      16,     17,     1000,
                                    65535, 65536, 65537, 131071, 131072, 131073, 300000, 300001};
    for (std::int64_t b : small_bases()) {
        FixedNum x = raw(b);
        FixedNum r = FixedNum::one();
        std::uint64_t done = 0;
        for (std::uint64_t n : counts) {
            // done and r carry on from one count to the next, so each base takes 300001 products
            // in all.
            for (; done < n; ++done) r = r * x;
            ASSERT_EQ(FixedNum::powu(x, n), r) << "base " << b << " count " << n;
        }
        // Zero by 300001 steps, so zero for every larger count.
        ASSERT_EQ(r, FixedNum::zero()) << "base " << b;
        ASSERT_EQ(FixedNum::powu(x, huge), FixedNum::zero()) << "base " << b;
        ASSERT_EQ(FixedNum::powu(x, huge - 1), FixedNum::zero()) << "base " << b;
    }
    // The bases 1 and -1 never die out, so they are checked apart; for -1 the parity of the count
    // gives the sign.
    for (std::int64_t b : {one, -one}) {
        for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2},
                                std::uint64_t{299999}, std::uint64_t{300000}}) {
            ASSERT_EQ(FixedNum::powu(raw(b), n), step_by_step(raw(b), n)) << b << " " << n;
        }
    }
}

TEST(FixedPowu, LargeBasesAgreeWithStepByStepUntilTheyOverflow) {
    const std::int64_t bases[] = {one + 1,  -(one + 1),  one + 2,        2 * one,
                                  -2 * one, 3 * one + 7, -(5 * one + 3), 98304,
                                  -98304,   raw_max,     raw_min,        1000 * one};
    for (std::int64_t b : bases) {
        FixedNum x = raw(b);
        FixedNum r = FixedNum::one();
        std::uint64_t n = 0;
        // Step until the product fails; each count on the way must agree.
        for (;; ++n) {
            // Base one + 1 needs about two million steps, so powu() is compared only at the first
            // 64 counts and at every multiple of 65521.
            if (n % 65521 == 0 || n < 64) {
                ASSERT_EQ(FixedNum::powu(x, n), r) << b << " " << n;
            }
            // A failed product leaves r untouched, so after the break r is still the power for
            // count n, the last that fits.
            if (const std::optional<Failure> failure = caught([&] { r = r * x; })) {
                ASSERT_EQ(failure->message(), "overflow");
                break;
            }
        }
        ASSERT_EQ(FixedNum::powu(x, n), r) << b << " " << n;
        ASSERT_EQ(failure_of([&] { (void)FixedNum::powu(x, n + 1); }).message(), "overflow") << b;
        // Once a power has overflowed, no larger count can succeed.
        ASSERT_EQ(failure_of([&] { (void)FixedNum::powu(x, huge); }).message(), "overflow") << b;
    }
}

}  // namespace
}  // namespace qx::test
