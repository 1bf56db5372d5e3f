// Square root, phase wrap, sine, cosine and the two-argument arctangent.
#include "fixedpoint/trig.hpp"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/support.hpp"

namespace qx::test {
namespace {

// __extension__ keeps a pedantic build from warning about the non-standard __int128, needed for
// squares and differences near the ends of the 64-bit range.
__extension__ typedef __int128 i128;

// These are raw units of 1/65536: P is pi rounded down, T is twice P, and H is half of P with the
// half unit dropped, so 2 * H is P - 1.
constexpr std::int64_t P = 205887;
constexpr std::int64_t T = 411774;
constexpr std::int64_t H = 102943;

TEST(FixedTrig, Constants) {
    EXPECT_EQ(fixed_pi.raw(), P);
    EXPECT_EQ(fixed_two_pi.raw(), T);
    EXPECT_EQ(fixed_half_pi.raw(), H);
    EXPECT_EQ(fixed_pi / FixedNum::from_int(2), fixed_half_pi);
}

// ---------------------------------------------------------------------------
// Square root

TEST(FixedSqrt, Examples) {
    // The root of x / 65536 is the root of x over 256, so the raw result is the integer root of
    // the raw input times 256. For 2, raw 131072 has the integer root 362, and 362 * 256 is 92672.
    // Results therefore move in steps of 1/256.
    struct Case {
        FixedNum x;
        std::int64_t raw;
        const char* text;
    } cases[] = {
        {num("2"), 92672, "1.41406"},
        {num("0.5"), 46336, "0.70703"},
        {num("3"), 113408, "1.73047"},
        {num("0.1"), 20480, "0.3125"},
        {num("100"), 10 * 65536, "10"},
        {raw(1), 256, "0.0039"},
        {raw(0), 0, "0"},
        {raw(65535), 65280, "0.9961"},
        {FixedNum::max(), 777472127744, "11863283.19922"},
    };
    for (const Case& c : cases) {
        FixedNum r = qx::sqrt(c.x);
        EXPECT_EQ(r.raw(), c.raw) << text_of(c.x);
        EXPECT_EQ(text_of(r), c.text) << text_of(c.x);
    }
}

TEST(FixedSqrt, NegativeFails) {
    for (FixedNum x : {raw(-1), num("-4"), FixedNum::min()}) {
        EXPECT_EQ(failure_of([&] { (void)qx::sqrt(x); }).message(),
                  "fixed point square root of a negative number");
    }
}

TEST(FixedSqrt, IsTheIntegerRootOfTheRawValue) {
    std::vector<std::int64_t> raws = {INT64_MAX, INT64_MAX - 1};
    // 3037000499 is the integer root of INT64_MAX, and 94906265 squared lies just below 2^53,
    // where double stops holding every integer. The values beside a square are where a root would
    // first be off by one.
    for (std::int64_t s : {std::int64_t{3037000499}, std::int64_t{3037000498},
                           std::int64_t{1} << 20, std::int64_t{94906265}}) {
        raws.push_back(s * s);
        raws.push_back(s * s - 1);
        raws.push_back(s * s + 1);
    }
    // The fixed seed repeats the same values on each run. The shift of 1 to 63 bits below clears
    // the sign bit and mixes small and large magnitudes.
    std::mt19937_64 gen(7);
    for (int i = 0; i < 20000; ++i)
        raws.push_back(static_cast<std::int64_t>(gen() >> (1 + gen() % 63)));
    for (std::int64_t v : raws) {
        std::int64_t r = qx::sqrt(raw(v)).raw();
        ASSERT_EQ(r % 256, 0) << v;
        // For INT64_MAX the upper square, 3037000500 squared, exceeds 64-bit signed range, so s is
        // widened before it is multiplied.
        i128 s = r / 256;
        ASSERT_LE(s * s, i128{v}) << v;
        ASSERT_GT((s + 1) * (s + 1), i128{v}) << v;
    }
}

// ---------------------------------------------------------------------------
// Phase wrap

TEST(FixedWrap, Examples) {
    // The range includes -P and excludes P, so P itself goes to -P. -205888 is one below -P and
    // gains a period to become 205886; 655360 loses two periods to become -168188.
    struct Case {
        std::int64_t x;
        std::int64_t wrapped;
    } cases[] = {
        {P, -P}, {-P, -P},       {T, 0},  {-205888, 205886}, {10 * 65536, -168188},
        {0, 0},  {P - 1, P - 1}, {-T, 0}, {-P - T, -P},      {P + T, -P},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap_phase(raw(c.x)).raw(), c.wrapped) << c.x;
}

// One period at a time, as the wrap is defined.
std::int64_t wrap_by_steps(std::int64_t x) {
    while (x < -P) x += T;
    while (x >= P) x -= T;
    return x;
}

TEST(FixedWrap, AgreesWithSteppingAndHoldsAtTheExtremes) {
    std::mt19937_64 gen(11);
    for (int i = 0; i < 20000; ++i) {
        std::int64_t x = static_cast<std::int64_t>(gen() % 2000000000) - 1000000000;
        ASSERT_EQ(wrap_phase(raw(x)).raw(), wrap_by_steps(x)) << x;
    }
    // Too far out to step: in range and a whole number of periods away.
    for (std::int64_t x : {INT64_MIN, INT64_MIN + 1, INT64_MAX, INT64_MAX - 1, INT64_MAX - P,
                           INT64_MIN + P, std::int64_t{1} << 62}) {
        std::int64_t w = wrap_phase(raw(x)).raw();
        ASSERT_GE(w, -P) << x;
        ASSERT_LT(w, P) << x;
        // Taken in i128, since subtracting w from a value at either end of the range could
        // overflow 64 bits.
        ASSERT_EQ((i128{x} - w) % T, 0) << x;
    }
}

// ---------------------------------------------------------------------------
// Sine and cosine

struct TrigCase {
    FixedNum x;
    const char* text;  // the printed result
    std::int64_t raw;  // the raw result, when the example gives it
    // A separate flag, because 0 is itself a valid raw result, as for the cosine of H.
    bool has_raw;
};

TEST(FixedSin, Examples) {
    // Sine does not wrap its argument, so results far from zero drift off: 10 gives -30.44658. The
    // two signs are not exact mirrors either, as 0.5 gives 31420 and -0.5 gives -31419, so both
    // are listed. The peak at H is one unit above 1.
    const TrigCase cases[] = {
        {raw(0), "0", 0, true},
        {num("0.5"), "0.47943", 31420, true},
        {num("-0.5"), "-0.47942", -31419, true},
        {num("1"), "0.84148", 55147, true},
        {num("-1"), "-0.84149", -55148, true},
        {raw(H), "1.00002", 65537, true},
        {raw(-H), "-1", -65536, true},
        {num("2"), "0.90929", 0, false},
        {raw(P), "-0.00002", -1, true},
        {num("4.71"), "-1", 0, false},
        {num("5"), "-0.95894", 0, false},
        {num("10"), "-30.44658", 0, false},
        {num("-10"), "30.44656", 0, false},
    };
    for (const TrigCase& c : cases) {
        FixedNum r = qx::sin(c.x);
        EXPECT_EQ(text_of(r), c.text) << text_of(c.x);
        if (c.has_raw) {
            EXPECT_EQ(r.raw(), c.raw) << text_of(c.x);
        }
    }
}

TEST(FixedSin, OverflowsFromTheLimitOnBothSides) {
    EXPECT_EQ(text_of(raw(2652274)), "40.47049");
    // 40.4705 is 2652274.69 units and rounds to 2652275, the first magnitude that overflows.
    EXPECT_EQ(num("40.4705").raw(), 2652275);
    for (std::int64_t s : {1, -1}) {
        EXPECT_FALSE(caught([&] { (void)qx::sin(raw(s * 2652274)); })) << s;
        EXPECT_EQ(failure_of([&] { (void)qx::sin(raw(s * 2652275)); }).message(), "overflow") << s;
        EXPECT_EQ(failure_of([&] { (void)qx::sin(raw(s * 1000000000)); }).message(), "overflow")
            << s;
    }
    EXPECT_EQ(failure_of([] { (void)qx::sin(FixedNum::max()); }).message(), "overflow");
    EXPECT_EQ(failure_of([] { (void)qx::sin(FixedNum::min()); }).message(), "overflow");
}

TEST(FixedCos, Examples) {
    // Cosine is the sine of the wrapped sum x + H, so 10 gives a true -0.83908 where sine drifts
    // off. At 0 it is the sine of H, 65537. At H the sum is 2 * H = P - 1, already in range, and
    // the result is 0.
    const TrigCase cases[] = {
        {raw(0), "1.00002", 65537, true},
        {num("1"), "0.5403", 0, false},
        {num("2"), "-0.41612", 0, false},
        {raw(P), "-1.00002", 0, false},
        {raw(H), "0", 0, true},
        {num("10"), "-0.83908", 0, false},
        {num("-10"), "-0.83907", 0, false},
        {num("1000"), "0.5607", 0, false},
    };
    for (const TrigCase& c : cases) {
        FixedNum r = qx::cos(c.x);
        EXPECT_EQ(text_of(r), c.text) << text_of(c.x);
        if (c.has_raw) {
            EXPECT_EQ(r.raw(), c.raw) << text_of(c.x);
        }
    }
}

TEST(FixedCos, FailsOnlyWhenThePhaseShiftOverflows) {
    // INT64_MAX - H + 1, the smallest raw value whose sum with H does not fit; one less makes the
    // sum exactly INT64_MAX.
    const std::int64_t limit = 9223372036854672865;
    EXPECT_EQ(text_of(raw(limit)), "140737488355326.42921");
    EXPECT_EQ(failure_of([&] { (void)qx::cos(raw(limit)); }).message(),
              "attempt to add with overflow");
    EXPECT_EQ(failure_of([] { (void)qx::cos(FixedNum::max()); }).message(),
              "attempt to add with overflow");
    // Just below, and the far negative end, go through the wrap to a value.
    EXPECT_EQ(qx::cos(raw(limit - 1)), qx::sin(wrap_phase(raw(limit - 1 + H))));
    EXPECT_EQ(qx::cos(FixedNum::min()), qx::sin(wrap_phase(raw(INT64_MIN + H))));
    EXPECT_LE(qx::cos(FixedNum::min()), num("1.00002"));
    EXPECT_GE(qx::cos(FixedNum::min()), num("-1.00002"));
}

// ---------------------------------------------------------------------------
// Two-argument arctangent

TEST(FixedAtan2, Examples) {
    struct Case {
        const char* y;
        const char* x;
        const char* text;
    } cases[] = {
        {"1", "1", "0.7903"},    {"1", "2", "0.46715"},      {"3", "4", "0.64755"},
        {"2", "1", "1.10364"},   {"1", "0", "1.57079"},      {"-1", "0", "-1.57079"},
        {"0", "-1", "3.14159"},  {"1", "-1", "2.35127"},     {"-1", "-1", "-2.35127"},
        {"0", "0", "0"},         {"1000", "1000", "0.7903"}, {"0.004", "0.004", "0.57079"},
        {"0.003", "0.004", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_of(qx::atan2(num(c.y), num(c.x))), c.text) << c.y << ", " << c.x;
    }
}

TEST(FixedAtan2, AxesAreExactAndNeverDivide) {
    // A zero argument bypasses the squares and the quotient: raw 1 squared would vanish and the
    // largest value squared would overflow, yet both give the exact angle.
    for (const char* x : {"0", "0.00002", "5", "140737488355327.99998"}) {
        EXPECT_EQ(qx::atan2(raw(0), num(x)), raw(0)) << x;
    }
    for (const char* x : {"-0.00002", "-5", "-140737488355327.99998"}) {
        EXPECT_EQ(qx::atan2(raw(0), num(x)), raw(P)) << x;
    }
    for (const char* y : {"0.00002", "3", "140737488355327.99998"}) {
        EXPECT_EQ(qx::atan2(num(y), raw(0)), raw(H)) << y;
        EXPECT_EQ(qx::atan2(-num(y), raw(0)), raw(-H)) << y;
    }
}

// Every quadrant and octant row of the table, on one point and its mirror
// images. Each result is also within the approximation's error (about
// 0.0056) of the true angle, so that the rows hold the right formula for
// their octant and not just what the code gives.
TEST(FixedAtan2, EachRowOfTheTable) {
    // The rows share one quotient, 19175, and combine it with the constants: H - 19175 is 83768, P
    // - 19175 is 186712 and H + 19175 is 122118. A negative y flips the sign. In the last row the
    // quotient is 51150: H + 51150 is 154093, where the form with P would give 154737.
    struct Case {
        const char* y;
        const char* x;
        std::int64_t raw;
    } cases[] = {
        {"0.75", "2.5", 19175},
        {"2.5", "0.75", 83768},
        {"0.75", "-2.5", 186712},
        {"2.5", "-0.75", 122118},
        {"-0.75", "2.5", -19175},
        {"-2.5", "0.75", -83768},
        {"-0.75", "-2.5", -186712},
        {"-2.5", "-0.75", -122118},
        // |y| = |x| takes the second octant's form.
        {"-0.75", "-0.75", -154093},
    };
    for (const Case& c : cases) {
        const FixedNum angle = qx::atan2(num(c.y), num(c.x));
        EXPECT_EQ(angle.raw(), c.raw) << c.y << ", " << c.x;
        const long double truth = std::atan2(std::stold(c.y), std::stold(c.x));
        EXPECT_NEAR(static_cast<double>(angle.raw() / 65536.0L - truth), 0.0, 0.0057)
            << c.y << ", " << c.x;
    }
}

TEST(FixedAtan2, Failures) {
    // Takes the place of a message when nothing is thrown, so limits and their last good
    // neighbours can share one table.
    constexpr const char* returns = "<returned>";  // the call gives a number
    // Magnitudes are taken first, so FixedNum::min() fails even on an axis. Raw 255 squared is
    // below 65536 and truncates to zero units, leaving a zero divisor, while 0.0039 is raw 256,
    // whose square is one unit. 11863283.20303 squared passes 2^47 and overflows. At
    // 10480643.74696 each square still fits, but adding them up does not.
    struct Case {
        FixedNum y;
        FixedNum x;
        const char* message;
    } cases[] = {
        {FixedNum::min(), num("1"), "attempt to negate with overflow"},
        {num("1"), FixedNum::min(), "attempt to negate with overflow"},
        {raw(0), FixedNum::min(), "attempt to negate with overflow"},
        {FixedNum::min(), raw(0), "attempt to negate with overflow"},
        {num("0.001"), num("0.001"), "attempt to divide by zero"},
        {raw(255), raw(-255), "attempt to divide by zero"},
        {raw(-1), raw(1), "attempt to divide by zero"},
        {num("0.0039"), num("0.0039"), returns},
        {num("11863283.20303"), num("1"), "overflow"},
        {num("1"), num("11863283.20303"), "overflow"},
        {num("-11863283.20303"), num("-0.5"), "overflow"},
        {num("11863283.20302"), num("1"), returns},
        {num("10480643.74696"), num("10480643.74696"), "attempt to add with overflow"},
        {num("-10480643.74696"), num("10480643.74696"), "attempt to add with overflow"},
        {num("10480643.74695"), num("10480643.74695"), returns},
    };
    for (const Case& c : cases) {
        const std::optional<Failure> failure = caught([&] { (void)qx::atan2(c.y, c.x); });
        EXPECT_EQ(failure ? failure->message() : std::string_view(returns), c.message)
            << text_of(c.y) << ", " << text_of(c.x);
    }
}

}  // namespace
}  // namespace qx::test
