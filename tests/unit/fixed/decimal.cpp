// Decimal text of FixedNum: print, the plain parse and its two failing routes.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/support.hpp"

namespace qx::test {
namespace {

// The same text as the engine's 32-bit characters, one unit per byte.
std::wstring widen(std::string_view text) {
    std::wstring w;
    // The step through unsigned char keeps a byte of 0x80 or more at its own value: 0xc3 becomes
    // 0xc3. Where char is signed, a direct cast would sign-extend it to a negative unit.
    for (char c : text) w.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return w;
}

// ---------------------------------------------------------------------------
// Print

TEST(FixedPrint, Examples) {
    // Raw values count units of 1/65536, so 98304 is 1.5. The text is the shortest that identifies
    // the fraction, not simply five digits: 655 is 0.00999..., yet prints as 0.01 because 0.01 is
    // 655.36 units and reads back as 655. At five digits a tie goes to the even digit: 1024 is
    // 0.015625 and gives 0.01562, while 3072 is 0.046875 and gives 0.04688.
    struct Case {
        std::int64_t raw;
        const char* text;
    } cases[] = {
        {0, "0"},
        {65536, "1"},
        {-65536, "-1"},
        {98304, "1.5"},
        {32768, "0.5"},
        {1, "0.00002"},
        {-1, "-0.00002"},
        {2, "0.00003"},
        {3, "0.00005"},
        {655, "0.01"},
        {1024, "0.01562"},
        {1638, "0.025"},
        {3072, "0.04688"},
        {6553, "0.1"},
        {6554, "0.1"},
        {13108, "0.2"},
        {661913, "10.1"},
        {-6553, "-0.1"},
        {21845, "0.33333"},
        {65535, "0.99998"},
        {205887, "3.14159"},
        {720895, "10.99998"},
        {INT64_MAX, "140737488355327.99998"},
        {INT64_MIN, "-140737488355328"},
        {INT64_MIN + 1, "-140737488355327.99998"},
    };
    for (const Case& c : cases) EXPECT_EQ(print(raw(c.raw)), c.text) << c.raw;
}

TEST(FixedPrint, TheEightOneDigitFractionsAtAnyWholePartAndSign) {
    struct Case {
        std::int64_t frac;
        char digit;
    } cases[] = {{6553, '1'},  {13108, '2'}, {19660, '3'}, {26215, '4'},
                 {39321, '6'}, {45876, '7'}, {52428, '8'}, {58983, '9'}};
    for (const Case& c : cases) {
        // The last whole part is 2^47 - 1, the largest that fits: multiplied by 65536 and with any
        // of these fractions added, it stays below 2^63.
        for (std::int64_t whole : {std::int64_t{0}, std::int64_t{10}, std::int64_t{2147483647},
                                   std::int64_t{140737488355327}}) {
            std::string digits = std::to_string(whole) + "." + c.digit;
            EXPECT_EQ(print(raw(whole * one + c.frac)), digits);
            // The whole sum is negated, so the fraction belongs to the magnitude and a negative
            // value must print the same digits as its positive twin.
            EXPECT_EQ(print(raw(-(whole * one + c.frac))), "-" + digits);
        }
    }
}

// ---------------------------------------------------------------------------
// Plain parse

TEST(FixedParse, Examples) {
    // Rounding is to the nearest unit of the complete decimal, ties to even. 0.8360519 is
    // 54791.497 units and gives 54791; rounding it to six digits first would make 0.836052, which
    // is 54791.504 units and would give 54792. At the lower limit the rounded value decides:
    // -140737488355328.000007 is only 0.46 units past the minimum and still fits.
    struct Case {
        const char* text;
        std::int64_t raw;
    } cases[] = {
        {"0.1", 6554},
        {"0.2", 13107},
        {"0.00001", 1},
        {"0.000007", 0},
        {"0.999993", 65536},
        {"3.14159", 205887},
        {"00012.50000", 819200},
        {".5", 32768},
        {"5.", 327680},
        {"-.5", -32768},
        {"+5", 327680},
        {"-0", 0},
        {"-0.0", 0},
        {"000", 0},
        {"0.00002288818359375", 2},
        {"0.00002288818359374", 1},
        {"0.000022888183593751", 2},
        {"0.0000228881", 1},
        {"0.8360519", 54791},
        {"-140737488355328", INT64_MIN},
        {"140737488355327.99998", INT64_MAX},
        {"-140737488355327.999993", INT64_MIN},
        {"-140737488355328.000007", INT64_MIN},
        {"2147483647", std::int64_t{2147483647} * one},
        {"-2147483648", std::int64_t{-2147483648} * one},
    };
    for (const Case& c : cases) {
        ParseResult r = parse(std::string_view(c.text));
        // Fatal, unlike the checks on the value, since a failed parse has no value worth
        // comparing.
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.value.raw(), c.raw) << c.text;
        // The widened string is a temporary that lives to the end of this statement, which covers
        // the whole parse of the view into it.
        ParseResult w = parse(std::wstring_view(widen(c.text)));
        ASSERT_TRUE(w.ok) << c.text;
        EXPECT_EQ(w.value.raw(), c.raw) << c.text;
    }
}

// The text is a std::string rather than a pointer so that an embedded NUL counts as a character
// and does not end the text.
struct ErrorCase {
    std::string text;
    ParseError kind;
};

// Where GCC 12 at -O3 warned falsely on "literal" + temporary (-Wrestrict,
// its bug 105329, inside the insert that form makes), texts are appended.
std::vector<ErrorCase> error_cases() {
    // Among scan faults the leftmost one decides: "1.2.x" stops at its second point, "1.x." at the
    // x. Overflow is judged after rounding, so 140737488355327.999993 fails because it rounds up
    // to 2^47. Two values would look like zero if 64-bit arithmetic wrapped: 2^48 scaled by 65536
    // is 2^64, and 1 followed by 64 zeros is a multiple of 2^64.
    std::vector<ErrorCase> v = {
        {"", ParseError::no_digits},
        {"-", ParseError::no_digits},
        {"+", ParseError::no_digits},
        {".", ParseError::no_digits},
        {"-.", ParseError::no_digits},
        {"1..2", ParseError::too_many_points},
        {"1.2.x", ParseError::too_many_points},
        {"..", ParseError::too_many_points},
        {"x..", ParseError::invalid_digit},
        {"1e5", ParseError::invalid_digit},
        {"0x10", ParseError::invalid_digit},
        {"+-5", ParseError::invalid_digit},
        {"++5", ParseError::invalid_digit},
        {"5-", ParseError::invalid_digit},
        {".-5", ParseError::invalid_digit},
        {"1,5", ParseError::invalid_digit},
        {" 1", ParseError::invalid_digit},
        {"1 ", ParseError::invalid_digit},
        {"1_000", ParseError::invalid_digit},
        {"-x", ParseError::invalid_digit},
        {std::string("1\0"
                     "2",
                     3),
         ParseError::invalid_digit},
        {std::string("\0", 1), ParseError::invalid_digit},
        {"1\xc3\xa9", ParseError::invalid_digit},
        {"140737488355328", ParseError::overflow},
        {"281474976710656", ParseError::overflow},
        {"-140737488355328.00002", ParseError::overflow},
        {"140737488355327.999993", ParseError::overflow},
        {"-140737488355328.000008", ParseError::overflow},
        {"999999999999999", ParseError::overflow},
        {std::string("1").append(64, '0'), ParseError::overflow},
        {std::string(3000, '0') + "1" + std::string(3000, '0') + ".5", ParseError::overflow},
        // The scan's faults come before overflow, wherever they stand.
        {std::string(5000, '9') + "x", ParseError::invalid_digit},
        {std::string(5000, '9') + "..", ParseError::too_many_points},
        {std::string(5000, '9') + "-", ParseError::invalid_digit},
        {"1..", ParseError::too_many_points},
        {"1.x.", ParseError::invalid_digit},
    };
    return v;
}

TEST(FixedParse, ErrorKindsAndTheirPrecedence) {
    for (const ErrorCase& c : error_cases()) {
        ParseResult r = parse(std::string_view(c.text));
        // The message is cut to 40 characters because some texts run to thousands.
        EXPECT_FALSE(r.ok) << c.text.substr(0, 40);
        EXPECT_EQ(r.error, c.kind) << c.text.substr(0, 40);
        ParseResult w = parse(std::wstring_view(widen(c.text)));
        EXPECT_FALSE(w.ok) << c.text.substr(0, 40);
        EXPECT_EQ(w.error, c.kind) << c.text.substr(0, 40);
    }
}

TEST(FixedParse, LongTextsThatFit) {
    // Leading zeros must not count towards overflow, however many there are.
    EXPECT_EQ(num(std::string(4000, '0') + "12.5"), num("12.5"));
    EXPECT_EQ(num(std::string("-").append(4000, '0').append(".").append(4000, '0')), raw(0));
    // Past the sixth digit only the midpoint comparison counts, however long.
    EXPECT_EQ(num("0.00002288818359375" + std::string(4000, '0')), raw(2));
    // A tie at 1.5 units already goes up to the even 2, so this text gives the same result with or
    // without its last digit. The 2.5 pair below tells them apart: the exact tie stays at 2, and a
    // 1 after four thousand zeros lifts it to 3.
    EXPECT_EQ(num("0.00002288818359375" + std::string(4000, '0') + "1"), raw(2));
    EXPECT_EQ(num("0.00003814697265625" + std::string(4000, '0')), raw(2));  // 2.5 units
    EXPECT_EQ(num("0.00003814697265625" + std::string(4000, '0') + "1"), raw(3));
    // The fraction rounds up to 65536 units, so the carry has to reach the whole part.
    EXPECT_EQ(num("0." + std::string(4000, '9')), raw(one));
}

TEST(FixedParse, WideUnitsOutsideAsciiAreInvalidDigits) {
    // Units whose low byte is a digit, a point or a sign must not pass as one.
    const wchar_t units[] = {0x80,
                             0xe9,
                             0x130,
                             0x131,
                             0x12e,
                             0x2d + 0x100,
                             0xff10,
                             0x10031,
                             static_cast<wchar_t>(0x80000031u),
                             static_cast<wchar_t>(-1),
                             0};
    // 0x131 would read as '1' if cut to its low byte, and 0x10031 if cut to 16 bits. 0xff10 is the
    // fullwidth digit zero, which a Unicode-aware digit test might accept.
    for (wchar_t u : units) {
        std::wstring text = L"1";
        text.push_back(u);
        ParseResult r = parse(std::wstring_view(text));
        // The cast makes the message show the unit's number instead of a character.
        EXPECT_FALSE(r.ok) << static_cast<std::uint32_t>(u);
        EXPECT_EQ(r.error, ParseError::invalid_digit) << static_cast<std::uint32_t>(u);
        // Count and value: one unit, even when that unit is NUL. Standing alone it must be
        // reported as an invalid digit, not as a text without digits.
        std::wstring alone(1, u);
        EXPECT_EQ(parse(std::wstring_view(alone)).error, ParseError::invalid_digit);
    }
}

// The views end before characters that would change the result, so reading past the end or relying
// on a terminating NUL shows up. Length 3 ends at the point and still gives 12; length 5 would
// take in the x.
TEST(FixedParse, ReadsOnlyItsOwnView) {
    const char buffer[] = "12.5x";
    EXPECT_EQ(parse(std::string_view(buffer, 2)).value, num("12"));
    EXPECT_EQ(parse(std::string_view(buffer, 3)).value, num("12"));
    EXPECT_EQ(parse(std::string_view(buffer, 4)).value, num("12.5"));
    EXPECT_EQ(parse(std::string_view(buffer, 0)).error, ParseError::no_digits);
    const wchar_t wide[] = L"-7.25..";
    EXPECT_EQ(parse(std::wstring_view(wide, 5)).value, num("-7.25"));
    EXPECT_EQ(parse(std::wstring_view(wide, 1)).error, ParseError::no_digits);
}

// Every midpoint (q + 1/2) / 65536 written out in full is exactly halfway and
// goes to the even neighbour; stopping one digit short goes down, lowering
// the last digit goes down, and any digit past it goes up.
TEST(FixedParse, SeventeenDigitMidpointsOfEveryFraction) {
    const std::uint64_t five17 = 762939453125;  // 5^17: (2q + 1) / 2^17 = (2q + 1) 5^17 / 10^17
    for (std::uint64_t q = 0; q < 65536; ++q) {
        // The largest product, 131071 * 5^17, is just below 10^17: it fits in 64 bits and has at
        // most 17 digits, so the padding count below cannot go negative. For q = 0 the twelve
        // digits 762939453125 get five leading zeros.
        std::string digits = std::to_string((2 * q + 1) * five17);
        digits = std::string(17 - digits.size(), '0') + digits;
        // An odd multiple of a power of five ends in 5, which lets the last digit be lowered to 4
        // below without a borrow.
        ASSERT_EQ(digits.back(), '5');
        const std::int64_t down = static_cast<std::int64_t>(q);
        // For q = 1 the midpoint is 1.5 units and goes to 2; for q = 2 it is 2.5 and also goes to
        // 2. For q = 65535 the result is 65536, which carries the whole part from 7 to 8.
        const std::int64_t even = q % 2 == 0 ? down : down + 1;
        const std::string base = "7.";
        ASSERT_EQ(num(base + digits), raw(7 * one + even)) << digits;
        // Ties go by the magnitude, so the negative text must give the exact negation.
        ASSERT_EQ(num("-" + base + digits), raw(-(7 * one + even))) << digits;
        ASSERT_EQ(num(base + digits + "01"), raw(7 * one + down + 1)) << digits;
        std::string lower = digits;
        lower.back() = '4';
        // The added nines bring the text close to the midpoint but still below it, so it must
        // round down.
        ASSERT_EQ(num(base + lower + "9999"), raw(7 * one + down)) << lower;
        ASSERT_EQ(num(base + digits.substr(0, 16)), raw(7 * one + down)) << digits;
    }
}

// ---------------------------------------------------------------------------
// Print then parse over every 16-bit fraction

// The fraction f / 65536 rounded to `places` digits, to nearest with ties to
// even, as "0.ddd" or "1" when it rounds up to a whole one.
std::string rounded(std::uint64_t f, int places) {
    // Integer arithmetic keeps the expected text exact. For f = 1024 and five places, 102400000 /
    // 65536 is 1562 with remainder 32768: a tie, and 1562 is even, so the result is 0.01562.
    // Callers pass at least one place; with none the padding count would wrap.
    std::uint64_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    std::uint64_t v = f * scale;
    std::uint64_t q = v / 65536, r = v % 65536;
    if (r > 32768 || (r == 32768 && q % 2 == 1)) ++q;
    // For example 65535 at one place: 655350 / 65536 is 9 with a large remainder, so q becomes 10,
    // which equals the scale.
    if (q == scale) return "1";
    std::string d = std::to_string(q);
    return "0." + std::string(places - d.size(), '0') + d;
}

TEST(FixedPrint, RoundTripOfEveryFraction) {
    const std::int64_t one_digit[] = {6553, 13108, 19660, 26215, 39321, 45876, 52428, 58983};
    const std::int64_t wholes[] = {0, 1, 10, 12345, 2147483647, 140737488355327};
    for (std::int64_t f = 0; f < 65536; ++f) {
        std::int64_t expected = f;
        // The eight fractions that share a one-digit text with a neighbour read back as that
        // neighbour, one unit up or down: 6553 as 6554, 13108 as 13107.
        for (std::int64_t s : one_digit) {
            if (f == s)
                expected = (f == 6553 || f == 19660 || f == 39321 || f == 52428) ? f + 1 : f - 1;
        }
        for (std::int64_t w : wholes) {
            for (int sign : {1, -1}) {
                // The largest whole part with f = 65535 is exactly INT64_MAX, so the sum cannot
                // overflow.
                std::int64_t value = sign * (w * one + f);
                DecimalText text = print(raw(value));
                std::string_view t = text.view();
                // The whole part is the value's own, with at most five
                // fraction digits and no trailing zero.
                std::string whole = sign < 0 && value != 0 ? "-" : "";
                // The sign is written separately because a whole part of 0 carries none: -1 prints
                // as -0.00002. Zero itself has no sign, even in the pass with sign -1.
                whole += std::to_string(w);
                ASSERT_EQ(t.substr(0, whole.size()), whole) << value;
                std::string_view rest = t.substr(whole.size());
                if (!rest.empty()) {
                    ASSERT_EQ(rest[0], '.') << t;
                    // A point needs at least one digit after it and may have five, hence 2 to 6
                    // characters.
                    ASSERT_GE(rest.size(), 2u) << t;
                    ASSERT_LE(rest.size(), 6u) << t;
                    ASSERT_NE(rest.back(), '0') << t;
                }
                ParseResult back = parse(t);
                ASSERT_TRUE(back.ok) << t;
                ASSERT_EQ(back.value.raw(), sign * (w * one + expected)) << t;
            }
        }
        // The shortest-text check below requires the text to read back as f itself, which these
        // eight do not.
        if (expected != f) continue;
        // The printed digits are the fraction rounded to their count, and no
        // shorter rounding reads back as the same fraction.
        std::string t(print(raw(f)).view());
        // The two characters of "0." are not places. For f = 0 there are none, and both checks
        // below are skipped.
        int places = t == "0" ? 0 : static_cast<int>(t.size()) - 2;
        if (places > 0) {
            ASSERT_EQ(t, rounded(static_cast<std::uint64_t>(f), places)) << f;
        }
        for (int shorter = 1; shorter < places; ++shorter) {
            std::string r = rounded(static_cast<std::uint64_t>(f), shorter);
            ASSERT_NE(num(r).raw(), f) << f << " also reads back from " << r;
        }
    }
    // The smallest value, whose magnitude has no positive counterpart.
    EXPECT_EQ(parse(print(FixedNum::min()).view()).value, FixedNum::min());
}

// ---------------------------------------------------------------------------
// The two failing routes

TEST(FixedParseRoutes, OwnTextAndUnwrapTextsAtTheCallersLocation) {
    struct Case {
        const char* text;
        const char* own;
        const char* unwrap_kind;
    } cases[] = {
        {"1e5", "invalid digit found in string", "ParseFixedError { kind: InvalidDigit }"},
        {"", "string has no digits", "ParseFixedError { kind: NoDigits }"},
        {"1..2", "more than one decimal point found in string",
         "ParseFixedError { kind: TooManyPoints }"},
        {"140737488355328", "overflow", "ParseFixedError { kind: Overflow }"},
    };
    // An invented place that no real call could have, so a matching report can only come from the
    // argument passed in.
    const Location where{"caller", 12, 34};
    for (const Case& c : cases) {
        EXPECT_EQ(parse_error_text(parse(std::string_view(c.text)).error), c.own);
        std::string unwrap_text = std::string(unwrap_err_text) + c.unwrap_kind;
        std::wstring wide = widen(c.text);
        // Routes 0 and 1 give the short message, 2 and 3 the unwrap message; odd routes take the
        // wide text.
        for (int route = 0; route < 4; ++route) {
            try {
                switch (route) {
                    case 0:
                        (void)parse_own(std::string_view(c.text), where);
                        break;
                    case 1:
                        (void)parse_own(std::wstring_view(wide), where);
                        break;
                    case 2:
                        (void)parse_unwrap(std::string_view(c.text), where);
                        break;
                    default:
                        (void)parse_unwrap(std::wstring_view(wide), where);
                        break;
                }
                // Reached only when the call returned instead of throwing. It records the failure
                // and lets the remaining routes run.
                ADD_FAILURE() << c.text << " parsed by route " << route;
            } catch (const Failure& e) {
                EXPECT_EQ(e.message(), route < 2 ? std::string(c.own) : unwrap_text)
                    << c.text << " route " << route;
                EXPECT_TRUE(reported_at(e, where)) << c.text << " route " << route;
            }
        }
    }
    EXPECT_EQ(parse_own(std::string_view("-2.5"), where), num("-2.5"));
    EXPECT_EQ(parse_unwrap(std::wstring_view(L"-2.5"), where), num("-2.5"));
    // The expected texts above are built from the same constant, so a change to it would go
    // unnoticed there; this spells the full message out once.
    EXPECT_EQ(
        std::string(unwrap_err_text) + "ParseFixedError { kind: InvalidDigit }",
        "called `Result::unwrap()` on an `Err` value: ParseFixedError { kind: InvalidDigit }");
}

}  // namespace
}  // namespace qx::test
