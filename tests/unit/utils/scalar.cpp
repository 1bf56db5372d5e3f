// FixedMath's scalar methods: arithmetic, comparisons, powers, interpolation,
// range mapping and rounding to integers, each by its worked values and its
// failures.
#include "tests/unit/utils/support.hpp"

namespace qx::test {
namespace {

// Both forms of the interpolation floor their two products separately after
// forming 1 - t, which scripts can tell from a + (b - a) * t.
TEST(UtilsLerp, FloorsEachProductAfterOneMinusT) {
    // The text 0.33333 is about 21845.1 raw units, so t is raw 21845.
    const FixedMath m = FixedMath::create(nullptr);
    const FixedNum t = parse_own(std::string_view("0.33333"), Location::here());
    // 1 - t is raw 43691, so the sum is -5 * 43691 + 5 * 21845 = -218455 + 109225 = -109230.
    EXPECT_EQ(m.lerp(FixedNum::from_int(-5), FixedNum::from_int(5), t).raw(), -109230);
    // The overload taking integers must agree with the one taking fixed numbers to the last raw
    // unit.
    EXPECT_EQ(m.lerp(-5, 5, t).raw(), -109230);
    // From 0 to 1 the result is t itself, with nothing lost in the products.
    EXPECT_EQ(m.lerp(0, 1, t), t);
    // The ends are exact: t = 0 gives a and t = 1 gives b.
    EXPECT_EQ(m.lerp(FixedNum::from_int(7), FixedNum::from_int(9), FixedNum::zero()),
              FixedNum::from_int(7));
    EXPECT_EQ(m.lerp(7, 9, FixedNum::one()), FixedNum::from_int(9));
}

// Texts round to the nearest raw unit: 0.1 becomes 6554 and 0.2 becomes 13107, and their sum 19661
// is also what 0.3 parses to. 0.1 * 0.1 floors from 655.4 to 655, which prints as 0.01. The text
// 0.00002 is raw 1, so half of it floors to 0, while half of -0.00002 floors back to raw -1.
// Dividing 100000000 by raw 1 multiplies it by 65536.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, UtilsResult,
    ::testing::Values(QX_GIVES(add(L"1.5", L"2"), "3.5"), QX_GIVES(add(L"1.5", L"2.25"), "3.75"),
                      QX_GIVES(add(L"0.1", L"0.2"), "0.3"), QX_GIVES(sub(L"1", L"2.5"), "-1.5"),
                      QX_GIVES(mul(L"1.5", L"-2"), "-3"), QX_GIVES(mul(L"0.1", L"0.1"), "0.01"),
                      // Products floor, quotients truncate toward zero.
                      QX_GIVES(mul(L"0.00002", L"0.5"), "0"),
                      QX_GIVES(mul(L"-0.00002", L"0.5"), "-0.00002"),
                      QX_GIVES(div(L"1", L"3"), "0.33333"), QX_GIVES(div(L"-1", L"3"), "-0.33333"),
                      QX_GIVES(div(L"1", L"-3"), "-0.33333"), QX_GIVES(div(L"7", L"2"), "3.5"),
                      QX_GIVES(div(L"0.00002", L"2"), "0"), QX_GIVES(div(L"-0.00002", L"2"), "0"),
                      QX_GIVES(div(L"100000000", L"0.00002"), "6553600000000")),
    CallName());

// The range runs from -2^47 to just under 2^47, so 140737488355327 + 1 and -140737488355328 - 1
// fall out at either end. 0.000001 is about 0.07 raw units and parses to 0, so dividing by it is a
// division by zero. Both texts are parsed before any arithmetic: "a" divided by "0" reports the
// text, not the zero divisor. A comma, an exponent and a leading space are all invalid digits.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, UtilsFailure,
    ::testing::Values(QX_FAILS(add(L"140737488355327", L"1"), add_overflow),
                      QX_FAILS(sub(L"-140737488355328", L"1"), sub_overflow),
                      QX_FAILS(mul(L"100000000", L"100000000"), overflow),
                      QX_FAILS(div(L"1", L"0"), div_zero),
                      QX_FAILS(div(L"1", L"0.000001"), div_zero),
                      QX_FAILS(div(L"140737488355327", L"0.5"), overflow),
                      // Every text goes the unwrap route, each at its own place; with two
                      // bad texts the first one is reported.
                      QX_FAILS_AT(add(L"1,5", L"2"), unwrapped("InvalidDigit"), at::add_x),
                      QX_FAILS_AT(add(L"", L"x"), unwrapped("NoDigits"), at::add_x),
                      QX_FAILS_AT(add(L"1", L"1.2.3"), unwrapped("TooManyPoints"), at::add_y),
                      QX_FAILS_AT(sub(L"1e3", L"1"), unwrapped("InvalidDigit"), at::sub_x),
                      QX_FAILS_AT(sub(L"1", L"999999999999999"), unwrapped("Overflow"), at::sub_y),
                      QX_FAILS_AT(div(L"a", L"0"), unwrapped("InvalidDigit"), at::div_x),
                      QX_FAILS_AT(div(L"1", L"-"), unwrapped("NoDigits"), at::div_y),
                      QX_FAILS_AT(mul(L" 1", L"1"), unwrapped("InvalidDigit"), at::mul_x),
                      QX_FAILS_AT(mul(L"1", L"1,5"), unwrapped("InvalidDigit"), at::mul_y)),
    CallName());

// Exact comparisons of the parsed values: texts that parse alike are equal.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, UtilsResult,
    ::testing::Values(QX_GIVES(lt(L"1", L"2"), "true"), QX_GIVES(lt(L"2", L"1"), "false"),
                      QX_GIVES(lt(L"1", L"1.0"), "false"),
                      QX_GIVES(lt(L"0.00001", L"0.000015"), "false"),
                      QX_GIVES(gt(L"2", L"1"), "true"), QX_GIVES(gt(L"1", L"2"), "false"),
                      QX_GIVES(gt(L"1", L"1.0"), "false"), QX_GIVES(gt(L"0.5", L"-0.5"), "true"),
                      QX_GIVES(ge(L"1", L"1.0"), "true"), QX_GIVES(ge(L"2", L"1"), "true"),
                      QX_GIVES(ge(L"1", L"2"), "false"), QX_GIVES(le(L"1", L"1.0"), "true"),
                      QX_GIVES(le(L"1", L"2"), "true"), QX_GIVES(le(L"2", L"1"), "false"),
                      QX_GIVES(eq(L"1", L"1.0"), "true"), QX_GIVES(eq(L"0.000001", L"0"), "true"),
                      QX_GIVES(eq(L"1", L"1.00002"), "false")),
    CallName());

// Unlike the arithmetic methods, the comparisons fail with the bare parse text, without the unwrap
// wording. Both arguments can fail with the same text, so the place is what tells them apart, and
// with two bad texts, as in gt("..", "x"), x is the one reported.
INSTANTIATE_TEST_SUITE_P(Comparisons, UtilsFailure,
                         ::testing::Values(QX_FAILS_AT(lt(L"1,5", L"2"), invalid, at::lt_x),
                                           QX_FAILS_AT(lt(L"1", L""), no_digits, at::lt_y),
                                           QX_FAILS_AT(gt(L"..", L"x"), points, at::gt_x),
                                           QX_FAILS_AT(gt(L"1", L"x"), invalid, at::gt_y),
                                           QX_FAILS_AT(ge(L"x", L"1"), invalid, at::ge_x),
                                           QX_FAILS_AT(ge(L"1", L"x"), invalid, at::ge_y),
                                           QX_FAILS_AT(le(L"+", L"1"), no_digits, at::le_x),
                                           QX_FAILS_AT(le(L"1", L"x"), invalid, at::le_y),
                                           QX_FAILS_AT(eq(L"999999999999999", L"1"), overflow,
                                                       at::eq_x),
                                           QX_FAILS_AT(eq(L"1", L"x"), invalid, at::eq_y)),
                         CallName());

// e multiplications one after another, each floored; a negative e is a
// count near 2^64, settled at once rather than run out.
INSTANTIATE_TEST_SUITE_P(
    Power, UtilsResult,
    ::testing::Values(QX_GIVES(powu(L"1.5", 2), "2.25"), QX_GIVES(powu(L"2", 10), "1024"),
                      QX_GIVES(powu(L"-2", 3), "-8"), QX_GIVES(powu(L"7.25", 0), "1"),
                      QX_GIVES(powu(L"0", 0), "1"), QX_GIVES(powu(L"1.1", 3), "1.33101"),
                      QX_GIVES(powu(L"1.7", 4), "8.35202"), QX_GIVES(powu(L"0.5", 16), "0.00002"),
                      QX_GIVES(powu(L"0.5", 17), "0"), QX_GIVES(powu(L"2", 46), "70368744177664"),
                      QX_GIVES(powu(L"-2", 47), "-140737488355328"), QX_GIVES(powu(L"-1", 3), "-1"),
                      QX_GIVES(powu(L"-1", 4), "1"), QX_GIVES(powu(L"0.5", 2147483647), "0"),
                      QX_GIVES(powu(L"1", 2147483647), "1"), QX_GIVES(powu(L"0.5", -1), "0"),
                      QX_GIVES(powu(L"-0.5", -7), "0"), QX_GIVES(powu(L"0", -3), "0"),
                      QX_GIVES(powu(L"0.99998", -1), "0"),
                      QX_GIVES(powu(L"-0.99998", -2147483647 - 1), "0"),
                      QX_GIVES(powu(L"1", -5), "1"), QX_GIVES(powu(L"-1", -1), "-1"),
                      QX_GIVES(powu(L"-1", -2), "1")),
    CallName());

// 2^46 fits and 2^47 does not, though -2^47 does, as the table above shows. With a negative e, a
// base of magnitude above 1 overflows; even 1.00002, raw 65537, gains at least one raw unit per
// multiplication, so flooring cannot hold it still. The text is parsed even when e is 0, so "abc"
// fails rather than giving 1.
INSTANTIATE_TEST_SUITE_P(Power, UtilsFailure,
                         ::testing::Values(QX_FAILS(powu(L"2", 47), overflow),
                                           QX_FAILS(powu(L"2", -1), overflow),
                                           QX_FAILS(powu(L"-1.5", -2), overflow),
                                           QX_FAILS(powu(L"1.00002", -1), overflow),
                                           QX_FAILS_AT(powu(L"abc", 0), invalid, at::powu)),
                         CallName());

// t is not clamped: 1.5 runs past b, and -4 as max gives a negative t. For t = -140737488355326, 1
// - t is 2^47 - 1, the largest whole number, so it still fits. In lerp_int the arguments after the
// texts are max, then f. With max 3 and f 2 the quotient truncates to raw 43690; times 10 that is
// about 6.67, floored to 6. From 0 to -10 at a quarter, -2.5 floors to -3.
INSTANTIATE_TEST_SUITE_P(
    Interpolation, UtilsResult,
    ::testing::Values(
        QX_GIVES(lerp_string(L"0", L"10", L"0.25"), "2.5"),
        QX_GIVES(lerp_string(L"10", L"20", L"0.5"), "15"),
        QX_GIVES(lerp_string(L"1", L"2", L"1.5"), "2.5"),
        QX_GIVES(lerp_string(L"1", L"0", L"0.1"), "0.9"),
        QX_GIVES(lerp_string(L"-5", L"5", L"0.33333"), "-1.66672"),
        QX_GIVES(lerp_string(L"0", L"1", L"-140737488355326"), "-140737488355326"),
        // lerp_int divides f by max, interpolates and floors.
        QX_GIVES(lerp_int(L"0", L"10", 4, 1), "2"), QX_GIVES(lerp_int(L"0", L"-10", 4, 1), "-3"),
        QX_GIVES(lerp_int(L"0", L"10", 3, 2), "6"), QX_GIVES(lerp_int(L"10", L"0", 3, 2), "3"),
        QX_GIVES(lerp_int(L"10", L"20", 2, 1), "15"), QX_GIVES(lerp_int(L"0", L"10", -4, 1), "-3"),
        QX_GIVES(lerp_int(L"0", L"10", 2, 3), "15"),
        QX_GIVES(lerp_int(L"0", L"1", 1, 2147483647), "2147483647")),
    CallName());

// The first three rows fail at successive steps. 1 - t reaches 2^47 and fails in the subtraction;
// 100000000 * 100000001 fails in the product; 1.5 * 90000000000000 and 0.5 * 90000000000000 each
// fit, but their sum, 180000000000000, does not. In lerp_int a result can fit the fixed number and
// still fail the conversion to 32 bits, as 4294967294 does, and the message then quotes it.
INSTANTIATE_TEST_SUITE_P(
    Interpolation, UtilsFailure,
    ::testing::Values(QX_FAILS(lerp_string(L"0", L"1", L"-140737488355327"), sub_overflow),
                      QX_FAILS(lerp_string(L"100000000", L"0", L"-100000000"), overflow),
                      QX_FAILS(lerp_string(L"90000000000000", L"-90000000000000", L"-0.5"),
                               add_overflow),
                      QX_FAILS_AT(lerp_string(L"x", L"y", L"z"), invalid, at::lerp_string_a),
                      QX_FAILS_AT(lerp_string(L"0", L"1,5", L"0.5"), invalid, at::lerp_string_b),
                      QX_FAILS_AT(lerp_string(L"0", L"1", L""), no_digits, at::lerp_string_f),
                      QX_FAILS(lerp_int(L"0", L"10", 0, 1), div_zero),
                      QX_FAILS(lerp_int(L"0", L"2", 1, 2147483647), overflows("4294967294")),
                      // The texts are parsed before max is used.
                      QX_FAILS_AT(lerp_int(L"abc", L"1", 0, 1), invalid, at::lerp_int_a),
                      QX_FAILS_AT(lerp_int(L"0", L"1..", 0, 1), points, at::lerp_int_b)),
    CallName());

// The arguments are the value, the input range and the output range. Values outside the input
// range extrapolate: -1 on 0 to 3 gives -33.33, floored to -34. A falling output range works the
// same way: 100 - 33.33 floors to 66. In the last row the output span is 4294967295, wider than 32
// bits, and must not wrap.
INSTANTIATE_TEST_SUITE_P(
    RangeMapping, UtilsResult,
    ::testing::Values(
        QX_GIVES(int_map(5, 0, 10, 0, 100), "50"), QX_GIVES(int_map(1, 0, 3, 0, 100), "33"),
        QX_GIVES(int_map(2, 0, 3, 0, 100), "66"), QX_GIVES(int_map(-1, 0, 3, 0, 100), "-34"),
        QX_GIVES(int_map(1, 0, 3, 100, 0), "66"), QX_GIVES(int_map(50, 0, 100, 100, 0), "50"),
        QX_GIVES(int_map(3, 0, 4, 10, 20), "17"), QX_GIVES(int_map(7, 0, 10, 0, 3), "2"),
        QX_GIVES(int_map(10, 0, 3, 0, 1), "3"),
        QX_GIVES(int_map(0, 0, 2147483647, -2147483647 - 1, 2147483647), "-2147483648")),
    CallName());

// An empty input range divides by zero. In the third row the product is -32768 * 4294967295 =
// -140737488322560, which is 32768 above the bottom; adding -2147483648 goes below it. The last
// row's 4294967294 is a valid fixed number but not a 32-bit integer, so its message names the
// number.
INSTANTIATE_TEST_SUITE_P(
    RangeMapping, UtilsFailure,
    ::testing::Values(QX_FAILS(int_map(5, 5, 5, 0, 1), div_zero),
                      QX_FAILS(int_map(2147483647, 0, 1, 0, 2147483647), overflow),
                      // The product just fits; adding ostart passes the bottom.
                      QX_FAILS(int_map(-32768, 0, 1, -2147483647 - 1, 2147483647), add_overflow),
                      QX_FAILS(int_map(2147483647, 0, 1, 0, 2), overflows("4294967294"))),
    CallName());

// Only the rounded number has to fit 32 bits: -2147483648.9 is itself below that range, yet ceil
// brings it to -2147483648. Rounding works on the parsed value, so ceil of 0.000001, which parses
// to 0, is 0, while floor of -0.00002, raw -1, is -1. Halves go away from zero in round.
INSTANTIATE_TEST_SUITE_P(
    Rounding, UtilsResult,
    ::testing::Values(QX_GIVES(floor(L"2.7"), "2"), QX_GIVES(floor(L"-2.5"), "-3"),
                      QX_GIVES(floor(L"-0.00002"), "-1"), QX_GIVES(round(L"2.5"), "3"),
                      QX_GIVES(round(L"-2.5"), "-3"), QX_GIVES(round(L"2.49999"), "2"),
                      QX_GIVES(round(L"-2.50001"), "-3"), QX_GIVES(round(L"0.5"), "1"),
                      QX_GIVES(round(L"-0.5"), "-1"), QX_GIVES(ceil(L"2.1"), "3"),
                      QX_GIVES(ceil(L"-2.5"), "-2"), QX_GIVES(ceil(L"0.000001"), "0"),
                      QX_GIVES(ceil(L"2147483646.1"), "2147483647"),
                      QX_GIVES(ceil(L"-2147483648.9"), "-2147483648")),
    CallName());

// Two ranges are at work. A rounded number outside 32 bits is quoted in the message, as with
// -2147483648.2 floored to -2147483649. Near 2^47 rounding up leaves the fixed number's own range
// first, so 140737488355327.5 and the ceil of 140737488355327.1 give the bare overflow text.
INSTANTIATE_TEST_SUITE_P(
    Rounding, UtilsFailure,
    ::testing::Values(QX_FAILS(round(L"2147483647.5"), overflows("2147483648")),
                      QX_FAILS(floor(L"-2147483648.2"), overflows("-2147483649")),
                      QX_FAILS(floor(L"3000000000.5"), overflows("3000000000")),
                      QX_FAILS(round(L"140737488355327.5"), overflow),
                      QX_FAILS(ceil(L"140737488355327.1"), overflow),
                      QX_FAILS_AT(floor(L"abc"), invalid, at::floor),
                      QX_FAILS_AT(floor(L""), no_digits, at::floor),
                      QX_FAILS_AT(round(L"1,5"), invalid, at::round),
                      QX_FAILS_AT(ceil(L"1.2.3"), points, at::ceil)),
    CallName());

}  // namespace
}  // namespace qx::test
