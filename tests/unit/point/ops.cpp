// Point: construction from text, the record forms, length and direction,
// rounding and the component arithmetic with its failures.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fixedpoint/trig.hpp"
#include "src/log_positions.hpp"
#include "tests/unit/physics_support.hpp"

namespace qx::test {
namespace {

using log_positions::point_x;
using log_positions::point_y;

// ---- from_strings ----

struct TextCase {
    // The views point at string literals in the test's table, which outlive it.
    std::string_view x, y;
    Point expected;
};

// Expected values are raw, in units of 1/65536: 1.5 * 65536 = 98304 and -0.25 * 65536 = -16384. A
// leading plus and a trailing point are accepted, and "-0" equals plain zero.
TEST(PointFromStrings, ParsesBothCoordinates) {
    const TextCase cases[] = {
        {"1.5", "-0.25", raw_pt(98304, -16384)},
        {"0", "-0", raw_pt(0, 0)},
        {"+3", "7.", int_pt(3, 7)},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(Point::from_strings(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

// message is what tells the kinds of bad text apart; where tells which of the two arguments was at
// fault.
struct BadTextCase {
    std::string_view x, y;
    std::string_view message;
    Location where;  // the coordinate's place
};

// x is parsed before y, so the rows with two bad texts, such as "1..5" with "x", must report x's
// message and place. A lone "-" counts as a text without digits, and 999999999999999999 is past
// the top of the range, just under 2^47.
TEST(PointFromStrings, ReportsTheFirstBadCoordinateAtItsOwnLocation) {
    const BadTextCase cases[] = {
        {"1.5", "x1", "invalid digit found in string", point_y},
        {"", "", "string has no digits", point_x},
        {"1..5", "x", "more than one decimal point found in string", point_x},
        {"2", "1.2.3", "more than one decimal point found in string", point_y},
        {"999999999999999999", "0", "overflow", point_x},
        {"0", "-", "string has no digits", point_y},
    };
    for (const BadTextCase& c : cases) {
        // If the call returned normally, failure_of would record that and hand back a dummy
        // failure, so the two checks below would fail too.
        const Failure f = failure_of([&] { Point::from_strings(c.x, c.y); });
        EXPECT_EQ(f.message(), c.message) << c.x << ", " << c.y;
        EXPECT_TRUE(reported_at(f, c.where)) << c.x << ", " << c.y;
    }
}

// Wide text must take the same rules as narrow text. The accented letter lies outside ASCII and
// still has to give the ordinary invalid digit failure, at y's place.
TEST(PointFromStrings, EngineTextGivesTheSameResults) {
    EXPECT_EQ(Point::from_strings(std::wstring_view(L"1.5"), std::wstring_view(L"-0.25")),
              raw_pt(98304, -16384));
    const Failure f = failure_of(
        [] { Point::from_strings(std::wstring_view(L"1.5"), std::wstring_view(L"1\u00e9")); });
    EXPECT_EQ(f.message(), "invalid digit found in string");
    EXPECT_TRUE(reported_at(f, point_y));
}

// ---- record forms ----

TEST(PointToStrings, PrintsEachCoordinate) {
    const PointStrings s = Point::make(raw(98304), raw(-16384)).to_strings();
    EXPECT_EQ(s.x.view(), "1.5");
    EXPECT_EQ(s.y.view(), "-0.25");
    const PointStrings z = Point::from_ints(0, -3).to_strings();
    EXPECT_EQ(z.x.view(), "0");
    EXPECT_EQ(z.y.view(), "-3");
}

struct IntsCase {
    Point p;
    std::int32_t x, y;
};

// Raw 5 * one / 2 is 2.5 and goes to 3, its negative to -3. One raw unit under 0.5 goes to 0. The
// last row holds the outermost values that still round into 32 bits.
TEST(PointToInts, RoundsHalvesAwayFromZero) {
    const IntsCase cases[] = {
        {raw_pt(5 * one / 2, -5 * one / 2), 3, -3},
        {raw_pt(-one / 2, one / 2 - 1), -1, 0},
        {int_pt(3, -4), 3, -4},
        {raw_pt(INT32_MAX * one + one / 2 - 1, INT32_MIN * one - one / 2 + 1), INT32_MAX,
         INT32_MIN},
    };
    for (const IntsCase& c : cases) {
        const PointInts r = c.p.to_ints();
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
    }
}

// Shared by the to_ints and the length failures. It holds no place, so those tests pin the text
// only.
struct FailCase {
    Point p;
    std::string_view message;
};

// The range is checked on the rounded number: 2147483647.5 becomes 2147483648, which the message
// quotes. raw_max already fails while being rounded, so its text is the bare "overflow" without a
// number.
TEST(PointToInts, FailsOutsideTheThirtyTwoBitRange) {
    const FailCase cases[] = {
        {raw_pt(INT32_MAX * one + one / 2, 0), "2147483648 overflows"},
        {raw_pt(0, INT32_MIN * one - one / 2), "-2147483649 overflows"},
        {raw_pt(raw_max, 0), "overflow"},
        // x is converted before y is rounded.
        {raw_pt(INT32_MAX * one + one / 2, raw_max), "2147483648 overflows"},
    };
    for (const FailCase& c : cases) {
        const Failure f = failure_of([&] { c.p.to_ints(); });
        EXPECT_EQ(f.message(), c.message);
    }
}

TEST(PointToVector2, ConvertsToTheNearestFloat) {
    const Vector2f v = raw_pt(5 * one / 2, -7 * one / 2).to_vector2();
    EXPECT_EQ(v.x, 2.5f);
    EXPECT_EQ(v.y, -3.5f);
    // One raw unit is 2^-16, a power of two, so the float holds it exactly.
    const Vector2f tiny = raw_pt(1, -1).to_vector2();
    EXPECT_EQ(tiny.x, 1.0f / 65536.0f);
    EXPECT_EQ(tiny.y, -1.0f / 65536.0f);
    // 16777217 has no float; the tie goes to the even neighbour.
    EXPECT_EQ(int_pt(16777217, 2147483647).to_vector2().x, 16777216.0f);
    // Floats just below 2^31 lie 128 apart, so 2147483647 goes up to 2^31, only 1 away.
    EXPECT_EQ(int_pt(16777217, 2147483647).to_vector2().y, 2147483648.0f);
}

// ---- length and direction ----

struct LengthCase {
    // length is a raw value, while the point next to it carries its own type; the test wraps it
    // with raw() to compare.
    Point p;
    std::int64_t length;
    Point normalized;
};

// A length is a multiple of 256 raw units. For (1, 1) the squares add up to raw 131072, whose
// integer root is 362, and 362 * 256 = 92672. For raw 655 the square floors to 6, the root to 2,
// and the length is 512; dividing 655 by it gives raw 83840, about 1.28, so a very short vector
// does not normalize to length 1. A zero length gives the zero point instead of a division
// failure.
TEST(PointLength, KeepsEightFractionBits) {
    const LengthCase cases[] = {
        {int_pt(3, 4), 5 * one, raw_pt(39321, 52428)},
        {int_pt(3, -4), 5 * one, raw_pt(39321, -52428)},
        // Division truncates toward zero: -0.6 is raw -39321, not -39322.
        {int_pt(-3, 4), 5 * one, raw_pt(-39321, 52428)},
        {int_pt(1, 1), 92672, raw_pt(46345, 46345)},
        {raw_pt(655, 0), 512, raw_pt(83840, 0)},
        // Below 1/256 a coordinate squares to 0.
        {raw_pt(255, 0), 0, raw_pt(0, 0)},
        {raw_pt(-255, 255), 0, raw_pt(0, 0)},
        {int_pt(0, 0), 0, raw_pt(0, 0)},
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(c.p.length(), raw(c.length)) << ::testing::PrintToString(c.p);
        EXPECT_EQ(c.p.normalized(), c.normalized) << ::testing::PrintToString(c.p);
    }
    // The largest coordinate whose square still fits.
    EXPECT_GT(raw_pt(777472127993, 0).length(), whole(11863282));
}

// Each step has its own text. raw_min has no positive counterpart, so taking its magnitude fails.
// A square must stay below 2^63 after the shift by 16 bits, which puts the limit at the root of
// 2^79, between 777472127993 and 777472127994. Two squares that each fit can still fail when
// added.
TEST(PointLength, FailuresOfTheSquares) {
    const FailCase cases[] = {
        {raw_pt(raw_min, 0), "attempt to negate with overflow"},
        {raw_pt(0, raw_min), "attempt to negate with overflow"},
        {raw_pt(777472127994, 0), "overflow"},
        {raw_pt(0, -777472127994), "overflow"},
        {raw_pt(777472127993, 777472127993), "attempt to add with overflow"},
        // x is squared before y's magnitude is taken.
        {raw_pt(777472127994, raw_min), "overflow"},
    };
    for (const FailCase& c : cases) {
        EXPECT_EQ(failure_of([&] { c.p.length(); }).message(), c.message);
        // normalized must fail with the same text as length for the same point.
        EXPECT_EQ(failure_of([&] { c.p.normalized(); }).message(), c.message);
    }
}

// With the arguments swapped, (0, 1) would give 0 instead of about 1.57, which the comparison with
// 1 catches. The (3, -4) case keeps the sign of y in view.
TEST(PointAngle, TakesYAsTheFirstArgument) {
    EXPECT_EQ(int_pt(1, 0).angle(), 0);
    EXPECT_EQ(int_pt(0, 1).angle(), atan2(whole(1), whole(0)));
    EXPECT_GT(int_pt(0, 1).angle(), whole(1));
    EXPECT_EQ(int_pt(3, -4).angle(), atan2(whole(-4), whole(3)));
}

// ---- rounding ----

TEST(PointRound, RoundedLeavesThePointAndRoundChangesIt) {
    // y is one raw unit above -2.5, so it goes to -2, while x is an exact half and goes to 3.
    Point p = raw_pt(5 * one / 2, -5 * one / 2 + 1);
    const Point r = p.rounded();
    EXPECT_EQ(r, int_pt(3, -2));
    EXPECT_EQ(p, raw_pt(5 * one / 2, -5 * one / 2 + 1));
    p.round();
    EXPECT_EQ(p, int_pt(3, -2));
}

TEST(PointRound, FailsPastTheLargestNumber) {
    // This is 2^47 - 0.5 and would round to 2^47, one raw unit past raw_max. One unit less rounds
    // down to 2^47 - 1, the largest whole number.
    const std::int64_t last_half = raw_max - (one / 2 - 1);  // 140737488355327.5
    EXPECT_EQ(failure_of([&] { raw_pt(last_half, 0).rounded(); }).message(), "overflow");
    EXPECT_EQ(raw_pt(last_half - 1, 0).rounded(), raw_pt(raw_max - (one - 1), 0));

    // x is stored before y is rounded, so a failing y leaves x rounded.
    Point p = raw_pt(5 * one / 2, last_half);
    EXPECT_EQ(failure_of([&] { p.round(); }).message(), "overflow");
    // A caller that catches the failure therefore holds a half-rounded point, unlike with
    // add_assign below.
    EXPECT_EQ(p, raw_pt(3 * one, last_half));
}

// ---- component arithmetic ----

TEST(PointArithmetic, ComponentResults) {
    // The offsets are raw units, 3/65536 and 4/65536, so a sum that lost any low bit would show.
    EXPECT_EQ(Point::add(int_pt(1, -2), raw_pt(3, 4)), raw_pt(one + 3, -2 * one + 4));
    EXPECT_EQ(Point::sub(int_pt(1, -2), raw_pt(3, 4)), raw_pt(one - 3, -2 * one - 4));
    // The product floors toward minus infinity.
    EXPECT_EQ(Point::mul(raw_pt(65537, -65537), raw_pt(6554, 6554)), raw_pt(6554, -6555));
    // Half of raw -1 is -0.5 and floors to -1; half of raw 1 floors to 0.
    EXPECT_EQ(raw_pt(-1, 1).scale(raw(one / 2)), raw_pt(-1, 0));
    EXPECT_EQ(int_pt(7, -7).scale(whole(0)), int_pt(0, 0));
    // The quotient truncates toward zero.
    EXPECT_EQ(int_pt(-1, 1).div_scalar(whole(3)), raw_pt(-21845, 21845));
    EXPECT_EQ(int_pt(6, -6).div_scalar(whole(-4)), raw_pt(-3 * one / 2, 3 * one / 2));
}

// run is a plain function pointer, so the lambdas in the table cannot capture anything.
struct ArithFailCase {
    const char* what;
    void (*run)();
    std::string_view message;
};

// The rows put the failure in one component while the other is harmless, so each component's own
// check is needed. Dividing by raw 1 multiplies by 65536, hence the overflow, and 0 / 0 fails as a
// division by zero.
TEST(PointArithmetic, Failures) {
    const ArithFailCase cases[] = {
        {"add x", [] { Point::add(raw_pt(raw_max, 0), raw_pt(1, 0)); },
         "attempt to add with overflow"},
        {"add y", [] { Point::add(raw_pt(0, raw_min), raw_pt(0, -1)); },
         "attempt to add with overflow"},
        {"sub y", [] { Point::sub(raw_pt(0, raw_min), raw_pt(0, 1)); },
         "attempt to subtract with overflow"},
        {"mul", [] { Point::mul(raw_pt(0, raw_max), int_pt(1, 2)); }, "overflow"},
        {"scale", [] { raw_pt(raw_max, 0).scale(whole(2)); }, "overflow"},
        {"div by 0", [] { int_pt(0, 0).div_scalar(whole(0)); }, "attempt to divide by zero"},
        {"div", [] { raw_pt(raw_max, 0).div_scalar(raw(1)); }, "overflow"},
    };
    for (const ArithFailCase& c : cases) {
        EXPECT_EQ(failure_of(c.run).message(), c.message) << c.what;
    }
}

TEST(PointAddAssign, StoresBothSumsOrNeither) {
    Point a = int_pt(1, 2);
    a.add_assign(raw_pt(-1, 1));
    EXPECT_EQ(a, raw_pt(one - 1, 2 * one + 1));

    // x alone would add up to one + 1 without trouble and only y overflows, so an unchanged x
    // shows that both sums are formed before either is stored.
    Point b = raw_pt(1, raw_max);
    EXPECT_EQ(failure_of([&] { b.add_assign(int_pt(1, 1)); }).message(),
              "attempt to add with overflow");
    EXPECT_EQ(b, raw_pt(1, raw_max));

    // The mirrored case: x fails while y's sum would be fine.
    Point c = raw_pt(raw_min, 0);
    EXPECT_EQ(failure_of([&] { c.add_assign(raw_pt(-1, 1)); }).message(),
              "attempt to add with overflow");
    EXPECT_EQ(c, raw_pt(raw_min, 0));
}

// Even the 32-bit limits times 65536 have a magnitude of at most 2^47, far inside 64 bits.
TEST(PointConstruction, ZeroAndIntegersAreExact) {
    EXPECT_EQ(Point::zero(), raw_pt(0, 0));
    EXPECT_EQ(Point::from_ints(INT32_MIN, INT32_MAX),
              raw_pt(std::int64_t{INT32_MIN} * one, std::int64_t{INT32_MAX} * one));
}

}  // namespace
}  // namespace qx::test
