// FixedMath's vector and angle methods, each by its worked values and its
// failures. Pairs of texts that go through the point parse report at the
// point's two places; the other texts at their own places in the toolbox.
#include "tests/unit/utils/support.hpp"

namespace qx::test {
namespace {

// The expected texts fit a signed 64-bit number with 16 fraction bits, so the smallest step is
// 1/65536, which shows as 0.00002. Products round down: half a step gives 0, but minus half a step
// gives a whole step, -0.00002. Quotients drop the remainder toward zero instead: 1 / 3 is 21845
// steps and -1 / 3 is -21845, so both sides show 0.33333. CallName builds the test name from the
// call's text and gtest wants unique names within an instantiation, so a call may stand only once
// in a table.
INSTANTIATE_TEST_SUITE_P(
    SumsAndScaling, UtilsResult,
    ::testing::Values(QX_GIVES(vec_add(L"1.5", L"2", L"0.25", L"-3"), "(1.75, -1)"),
                      QX_GIVES(vec_sub(L"1.5", L"2", L"0.25", L"-3"), "(1.25, 5)"),
                      QX_GIVES(vec_mul(L"1.5", L"-2", L"3"), "(4.5, -6)"),
                      QX_GIVES(vec_mul(L"2", L"3", L"-0.5"), "(-1, -1.5)"),
                      QX_GIVES(vec_mul(L"0.00002", L"-0.00002", L"0.5"), "(0, -0.00002)"),
                      QX_GIVES(vec_div(L"1", L"-1", L"3"), "(0.33333, -0.33333)"),
                      QX_GIVES(vec_div(L"3", L"-4.5", L"1.5"), "(2, -3)")),
    CallName());

// The largest whole number is 2^47 - 1 = 140737488355327 and the smallest is -2^47, so adding 1 to
// the first or taking 1 from the second leaves the range. A product of 10^16 is far outside it
// too. A divisor is tested after conversion: 0.000001 is about 0.07 of a step, becomes 0 and fails
// like a written 0. The point is parsed before the factor or divisor, which is why a bad
// coordinate wins over a bad factor. A bad factor here carries the unwrapped text, unlike the one
// in vec_scale.
INSTANTIATE_TEST_SUITE_P(
    SumsAndScaling, UtilsFailure,
    ::testing::Values(QX_FAILS(vec_add(L"140737488355327", L"0", L"1", L"0"), add_overflow),
                      QX_FAILS(vec_add(L"0", L"140737488355327", L"0", L"1"), add_overflow),
                      QX_FAILS(vec_sub(L"-140737488355328", L"0", L"1", L"0"), sub_overflow),
                      QX_FAILS(vec_mul(L"100000000", L"0", L"100000000"), overflow),
                      QX_FAILS(vec_div(L"1", L"2", L"0"), div_zero),
                      QX_FAILS(vec_div(L"1", L"2", L"0.000001"), div_zero),
                      QX_FAILS(vec_div(L"140737488355327", L"0", L"0.5"), overflow),
                      // Both pairs report at the point's places; of two bad texts the
                      // first one wins (told apart here by their kinds).
                      QX_FAILS_AT(vec_add(L"", L"0", L"x", L"0"), no_digits, point_x),
                      QX_FAILS_AT(vec_add(L"1", L"2", L"x", L"0"), invalid, point_x),
                      QX_FAILS_AT(vec_add(L"1", L"2", L"3", L"1..0"), points, point_y),
                      QX_FAILS_AT(vec_sub(L"1", L"x", L"", L"0"), invalid, point_y),
                      QX_FAILS_AT(vec_sub(L"1", L"2", L"3", L""), no_digits, point_y),
                      QX_FAILS_AT(vec_mul(L"1", L"2", L"1,5"), unwrapped("InvalidDigit"),
                                  at::vec_mul),
                      QX_FAILS_AT(vec_mul(L"x", L"2", L"1,5"), invalid, point_x),
                      QX_FAILS_AT(vec_div(L"1", L"2", L""), unwrapped("NoDigits"), at::vec_div),
                      QX_FAILS_AT(vec_div(L"1", L"2..", L"0"), points, point_y)),
    CallName());

INSTANTIATE_TEST_SUITE_P(
    ToIntegers, UtilsResult,
    ::testing::Values(QX_GIVES(vec_scale(L"3", L"-2", L"1.5"), "(5, -3)"),
                      QX_GIVES(vec_scale(L"1", L"1", L"0.5"), "(1, 1)"),
                      QX_GIVES(vec_scale(L"-1", L"0", L"0.5"), "(-1, 0)"),
                      QX_GIVES(vec_scale(L"-0.00002", L"0", L"0.5"), "(0, 0)"),
                      QX_GIVES(vec_scale(L"2147483647", L"0", L"1"), "(2147483647, 0)"),
                      QX_GIVES(vec_scale(L"0", L"0", L"-140737488355326.99998"), "(0, 0)"),
                      QX_GIVES(vec_round(L"2.5", L"-2.5"), "(3, -3)"),
                      QX_GIVES(vec_round(L"1.49999", L"-0.5"), "(1, -1)"),
                      QX_GIVES(vec_round(L"-0.5", L"0.5"), "(-1, 1)"),
                      QX_GIVES(vec_round(L"-2147483648.49999", L"0"), "(-2147483648, 0)")),
    CallName());

INSTANTIATE_TEST_SUITE_P(
    ToIntegers, UtilsFailure,
    ::testing::Values(QX_FAILS(vec_scale(L"2147483647", L"0", L"1.00002"), overflows("2147516415")),
                      // 1 - f overflows although the product would be 0.
                      QX_FAILS(vec_scale(L"0", L"0", L"-140737488355327"), sub_overflow),
                      QX_FAILS(vec_scale(L"100000000", L"0", L"100000000"), overflow),
                      QX_FAILS(vec_scale(L"0", L"140737488355327.5", L"1"), overflow),
                      QX_FAILS_AT(vec_scale(L"1", L"2", L"1,5"), invalid, at::vec_scale),
                      QX_FAILS_AT(vec_scale(L"1", L"", L"1,5"), no_digits, point_y),
                      QX_FAILS(vec_round(L"2147483647.5", L"0"), overflows("2147483648")),
                      QX_FAILS(vec_round(L"-2147483648.5", L"0"), overflows("-2147483649")),
                      QX_FAILS(vec_round(L"0", L"3000000000"), overflows("3000000000")),
                      QX_FAILS(vec_round(L"140737488355327.5", L"0"), overflow),
                      QX_FAILS_AT(vec_round(L"-", L"0"), no_digits, point_x)),
    CallName());

// The root comes out in steps of 1/256, so the length of (1, 1) is 362/256 = 1.41406 and not
// 1.41421. Squares round down before they are added, which makes short vectors coarse. 0.01 is 655
// steps, its square is cut to 6 steps, and the root of that is 2/256 = 0.00781. 0.003 is 197 steps
// and its square is cut to 0, so even two such coordinates give length 0. 0.0039 reads as 256
// steps, the least whose square is still one step.
INSTANTIATE_TEST_SUITE_P(LengthAndDistance, UtilsResult,
                         ::testing::Values(QX_GIVES(vec_len(L"3", L"4"), "5"),
                                           QX_GIVES(vec_len(L"-6", L"8"), "10"),
                                           QX_GIVES(vec_len(L"1", L"1"), "1.41406"),
                                           QX_GIVES(vec_len(L"2", L"2"), "2.82812"),
                                           QX_GIVES(vec_len(L"0.5", L"0"), "0.5"),
                                           QX_GIVES(vec_len(L"0.01", L"0"), "0.00781"),
                                           QX_GIVES(vec_len(L"0.0039", L"0"), "0.0039"),
                                           QX_GIVES(vec_len(L"0.003", L"0.003"), "0"),
                                           QX_GIVES(vec_len(L"11863283", L"0"), "11863283"),
                                           QX_GIVES(vec_dist(L"0", L"0", L"3", L"4"), "5"),
                                           QX_GIVES(vec_dist(L"-1", L"2", L"2", L"-2"), "5"),
                                           QX_GIVES(vec_dist(L"1", L"1", L"1", L"1"), "0"),
                                           QX_GIVES(vec_dist(L"0", L"0", L"1", L"1"), "1.41406")),
                         CallName());

// The square has to stay below 2^47, which puts the longest whole length at 11863283. With two
// coordinates of 10000000 both squares fit at 10^14, and it is their sum that fails, hence the
// different message. The smallest number fails before any squaring, because its sign is turned
// first and 2^47 has no place in the range. For vec_dist the limit applies to the difference:
// 10000000 and -10000000 are 20000000 apart.
INSTANTIATE_TEST_SUITE_P(
    LengthAndDistance, UtilsFailure,
    ::testing::Values(QX_FAILS(vec_len(L"11863284", L"0"), overflow),
                      QX_FAILS(vec_len(L"10000000", L"10000000"), add_overflow),
                      QX_FAILS(vec_len(L"-140737488355328", L"0"), negate_overflow),
                      QX_FAILS(vec_dist(L"10000000", L"0", L"-10000000", L"0"), overflow),
                      QX_FAILS(vec_dist(L"-140737488355328", L"0", L"1", L"0"), sub_overflow),
                      QX_FAILS_AT(vec_len(L"3", L"4x"), invalid, point_y),
                      QX_FAILS_AT(vec_dist(L"0", L"0", L"", L"0"), no_digits, point_x)),
    CallName());

// Coordinates are divided by the coarse length, so a unit vector is approximate. A length of 0
// gives (0, 0) instead of a division by zero, and this includes short vectors such as (0.003,
// 0.003) whose squares vanish. Just above that the result may exceed 1: 0.004 is 262 steps, its
// length comes out as 256, and 262/256 = 1.02344. normalized_vec_times multiplies the already
// truncated unit vector, so the loss grows with the magnitude: 3/5 is cut to 39321 steps, and ten
// times that is 5.99991 instead of 6.
INSTANTIATE_TEST_SUITE_P(
    UnitVectors, UtilsResult,
    ::testing::Values(QX_GIVES(normalized_vec(L"0", L"2"), "(0, 1)"),
                      QX_GIVES(normalized_vec(L"-2", L"0"), "(-1, 0)"),
                      QX_GIVES(normalized_vec(L"1", L"1"), "(0.70717, 0.70717)"),
                      QX_GIVES(normalized_vec(L"5", L"12"), "(0.38461, 0.92307)"),
                      QX_GIVES(normalized_vec(L"3", L"4"), "(0.6, 0.8)"),
                      QX_GIVES(normalized_vec(L"0", L"0"), "(0, 0)"),
                      QX_GIVES(normalized_vec(L"0.003", L"0"), "(0, 0)"),
                      QX_GIVES(normalized_vec(L"0.003", L"0.003"), "(0, 0)"),
                      QX_GIVES(normalized_vec(L"0.004", L"0"), "(1.02344, 0)"),
                      QX_GIVES(normalized_vec(L"0.01", L"0"), "(1.2793, 0)"),
                      QX_GIVES(normalized_vec_times(L"3", L"4", L"10"), "(5.99991, 7.99988)"),
                      QX_GIVES(normalized_vec_times(L"5", L"12", L"13"), "(4.99997, 11.99985)"),
                      QX_GIVES(normalized_vec_times(L"0", L"2", L"2.5"), "(0, 2.5)"),
                      QX_GIVES(normalized_vec_times(L"1", L"0", L"-2"), "(-2, 0)"),
                      QX_GIVES(normalized_vec_times(L"0", L"0", L"5"), "(0, 0)")),
    CallName());

// Failures of the length pass through unchanged. The third row fails in the final multiplication
// instead: the unit coordinate of (0.004, 0) is 1.02344, so a magnitude that fits by itself is
// pushed out of range.
INSTANTIATE_TEST_SUITE_P(
    UnitVectors, UtilsFailure,
    ::testing::Values(QX_FAILS(normalized_vec(L"11863284", L"0"), overflow),
                      QX_FAILS(normalized_vec_times(L"10000000", L"10000000", L"1"), add_overflow),
                      QX_FAILS(normalized_vec_times(L"0.004", L"0", L"140737488355327"), overflow),
                      QX_FAILS_AT(normalized_vec(L"x", L"0"), invalid, point_x),
                      QX_FAILS_AT(normalized_vec_times(L"1", L"0", L"1,5"), invalid,
                                  at::normalized_vec_times),
                      // The magnitude is parsed before normalising, which would fail too.
                      QX_FAILS_AT(normalized_vec_times(L"11863284", L"0", L""), no_digits,
                                  at::normalized_vec_times)),
    CallName());

// These are the values of approximations, not of exact functions: (1, 1) gives 0.7903 where a
// quarter of pi is about 0.7854, and the cosine of 0 comes out one step above 1. Angles are not
// brought back into a single turn, so the sine drifts off far from zero, down to -30.44658 at 10.
// Rotation inherits these errors, as (1, 0) turned by 0 shows. deg2rad multiplies by pi, held as
// 205887 steps, and then divides by 180 toward zero: 1 degree is 1143 steps, or 0.01744, and
// negative angles mirror positive ones.
INSTANTIATE_TEST_SUITE_P(
    Angles, UtilsResult,
    ::testing::Values(QX_GIVES(vec_to_angle(L"1", L"0"), "0"),
                      QX_GIVES(vec_to_angle(L"0", L"1"), "1.57079"),
                      QX_GIVES(vec_to_angle(L"-1", L"0"), "3.14159"),
                      QX_GIVES(vec_to_angle(L"-5", L"0"), "3.14159"),
                      QX_GIVES(vec_to_angle(L"0", L"-1"), "-1.57079"),
                      QX_GIVES(vec_to_angle(L"1", L"1"), "0.7903"),
                      QX_GIVES(vec_to_angle(L"-1", L"1"), "2.35127"),
                      QX_GIVES(vec_to_angle(L"-1", L"-1"), "-2.35127"),
                      QX_GIVES(vec_to_angle(L"1", L"-1"), "-0.7903"),
                      QX_GIVES(vec_to_angle(L"4", L"3"), "0.64755"),
                      QX_GIVES(vec_to_angle(L"0", L"0"), "0"),
                      QX_GIVES(angle_to_vec(L"0"), "(1.00002, 0)"),
                      QX_GIVES(angle_to_vec(L"0.5"), "(0.87758, 0.47943)"),
                      QX_GIVES(angle_to_vec(L"1"), "(0.5403, 0.84148)"),
                      QX_GIVES(angle_to_vec(L"-1"), "(0.5403, -0.84149)"),
                      QX_GIVES(angle_to_vec(L"1.57079"), "(0, 1.00002)"),
                      QX_GIVES(angle_to_vec(L"2"), "(-0.41612, 0.90929)"),
                      QX_GIVES(angle_to_vec(L"3.14159"), "(-1.00002, -0.00002)"),
                      QX_GIVES(angle_to_vec(L"10"), "(-0.83908, -30.44658)"),
                      QX_GIVES(rotate_vec(L"1", L"0", L"0"), "(1.00002, 0)"),
                      QX_GIVES(rotate_vec(L"1", L"0", L"1.57079"), "(0, 1.00002)"),
                      QX_GIVES(rotate_vec(L"0", L"1", L"1.57079"), "(-1.00002, 0)"),
                      QX_GIVES(rotate_vec(L"1", L"1", L"-1.57079"), "(1, -1)"),
                      QX_GIVES(rotate_vec(L"2", L"1", L"0.5"), "(1.27573, 1.83644)"),
                      QX_GIVES(rotate_vec(L"3", L"4", L"3.14159"), "(-2.99998, -4.0001)"),
                      QX_GIVES(deg2rad(L"180"), "3.14159"), QX_GIVES(deg2rad(L"90"), "1.57079"),
                      QX_GIVES(deg2rad(L"-90"), "-1.57079"), QX_GIVES(deg2rad(L"45"), "0.78539"),
                      QX_GIVES(deg2rad(L"-45"), "-0.78539"), QX_GIVES(deg2rad(L"30"), "0.52359"),
                      QX_GIVES(deg2rad(L"60"), "1.0472"), QX_GIVES(deg2rad(L"1"), "0.01744"),
                      QX_GIVES(deg2rad(L"360"), "6.28317"), QX_GIVES(deg2rad(L"0"), "0")),
    CallName());

// Rotation takes x * cos - y * sin and x * sin + y * cos. At 0.78539 each product of
// 120000000000000 is near 85000000000000 and fits, but two of them together do not; the sign of y
// decides whether the subtraction or the addition fails. A turn by 0 can overflow as well, since
// the cosine is slightly above 1. deg2rad fails on the product with pi, long before the angle in
// radians would be too large.
INSTANTIATE_TEST_SUITE_P(
    Angles, UtilsFailure,
    ::testing::Values(
        QX_FAILS(vec_to_angle(L"0.001", L"0.001"), div_zero),
        QX_FAILS(vec_to_angle(L"-140737488355328", L"1"), negate_overflow),
        QX_FAILS_AT(vec_to_angle(L"1", L"."), no_digits, point_y),
        QX_FAILS(angle_to_vec(L"40.4705"), overflow), QX_FAILS(angle_to_vec(L"-40.4705"), overflow),
        // Far enough out the cosine, computed first, fails before the sine.
        QX_FAILS(angle_to_vec(L"140737488355327"), add_overflow),
        QX_FAILS_AT(angle_to_vec(L"1,5"), invalid, at::angle_to_vec),
        QX_FAILS(rotate_vec(L"1", L"0", L"40.4705"), overflow),
        QX_FAILS(rotate_vec(L"140737488355327", L"0", L"0"), overflow),
        QX_FAILS(rotate_vec(L"120000000000000", L"-120000000000000", L"0.78539"), sub_overflow),
        QX_FAILS(rotate_vec(L"120000000000000", L"120000000000000", L"0.78539"), add_overflow),
        // The coordinates are parsed one by one, not as a point.
        QX_FAILS_AT(rotate_vec(L"x", L"y", L"t"), invalid, at::rotate_vec_x),
        QX_FAILS_AT(rotate_vec(L"1", L"", L"t"), no_digits, at::rotate_vec_y),
        QX_FAILS_AT(rotate_vec(L"1", L"0", L"1..5"), points, at::rotate_vec_t),
        QX_FAILS(deg2rad(L"44798224447658"), overflow),
        QX_FAILS(deg2rad(L"-44798224447658"), overflow),
        QX_FAILS_AT(deg2rad(L"90°"), invalid, at::deg2rad)),
    CallName());

// Both sides just inside the reach of the approximations still give a value.
TEST(UtilsAngles, ValuesJustInsideTheFailingRanges) {
    // Here it matters that the calls do not throw, so the values are left unchecked. Together with
    // the failing rows above, the calls fix where the ranges end.
    const FixedMath m = FixedMath::create(nullptr);
    // 0.0039 reads as 256 steps, whose square is exactly one step, while the 0.001 of the failing
    // row is 66 steps and its square is cut to 0.
    EXPECT_NO_THROW((void)m.vec_to_angle(L"0.0039", L"0.0039"));
    // 40.47049 and the failing 40.4705 read as neighbouring numbers, 2652274 and 2652275 steps, so
    // the limit is pinned to a single step.
    EXPECT_NO_THROW((void)m.angle_to_vec(L"40.47049"));
    // Times 205887 steps of pi this stays just below 2^63, and one degree more goes past it.
    EXPECT_NO_THROW((void)m.deg2rad(L"44798224447657"));
}

// Equal x values give 0, and that case is decided before equal y values, as the row with two
// identical points shows. Equal y values give 2147483647 with the sign of x2 - x1: from 0 to 10 it
// is positive, from 10 to 0 or from 0 to -10 negative.
INSTANTIATE_TEST_SUITE_P(
    XIntercept, UtilsResult,
    ::testing::Values(QX_GIVES(get_x_intercept(L"0", L"1", L"1", L"2"), "2"),
                      QX_GIVES(get_x_intercept(L"1", L"0", L"3", L"4"), "-0.5"),
                      QX_GIVES(get_x_intercept(L"1", L"1", L"3", L"2"), "1"),
                      QX_GIVES(get_x_intercept(L"2", L"3", L"4", L"7"), "3.5"),
                      QX_GIVES(get_x_intercept(L"0", L"0", L"3", L"6"), "0"),
                      QX_GIVES(get_x_intercept(L"0", L"5", L"10", L"5"), "2147483647"),
                      QX_GIVES(get_x_intercept(L"10", L"5", L"0", L"5"), "-2147483647"),
                      QX_GIVES(get_x_intercept(L"0", L"5", L"-10", L"5"), "-2147483647"),
                      QX_GIVES(get_x_intercept(L"3", L"1", L"3", L"7"), "0"),
                      QX_GIVES(get_x_intercept(L"2", L"2", L"2", L"2"), "0")),
    CallName());

// Level points are recognised by their y values and not by the slope: 1/100000 is less than a step
// and becomes 0, yet the call goes on to divide by it. The next two rows tell apart the steps of
// the level case. From 0 to the smallest number the difference x2 - x1 still fits and turning its
// sign fails; from 1 the subtraction itself fails. The four texts are parsed in argument order,
// each with its own place, so the first bad one is reported.
INSTANTIATE_TEST_SUITE_P(
    XIntercept, UtilsFailure,
    ::testing::Values(
        // The slope truncates to 0 and the last step divides by it.
        QX_FAILS(get_x_intercept(L"0", L"0", L"100000", L"1"), div_zero),
        QX_FAILS(get_x_intercept(L"0", L"5", L"-140737488355328", L"5"), negate_overflow),
        QX_FAILS(get_x_intercept(L"1", L"5", L"-140737488355328", L"5"), sub_overflow),
        QX_FAILS(get_x_intercept(L"0", L"-140737488355328", L"1", L"1"), sub_overflow),
        QX_FAILS_AT(get_x_intercept(L"x", L"y", L"z", L"w"), invalid, at::get_x_intercept_x1),
        QX_FAILS_AT(get_x_intercept(L"0", L"", L"z", L"w"), no_digits, at::get_x_intercept_y1),
        QX_FAILS_AT(get_x_intercept(L"0", L"1", L"..", L"w"), points, at::get_x_intercept_x2),
        QX_FAILS_AT(get_x_intercept(L"0", L"1", L"2", L"w"), invalid, at::get_x_intercept_y2)),
    CallName());

}  // namespace
}  // namespace qx::test
