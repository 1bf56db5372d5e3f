#include "fixedpoint/decimal.hpp"

#include <cstdint>
#include <type_traits>

namespace qx {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t frac_one = 65536;

}  // namespace

DecimalText print(FixedNum value) {
    DecimalText out;
    std::int64_t raw = value.raw();
    bool negative = raw < 0;
    // The magnitude as unsigned, so that the smallest value has one too.
    std::uint64_t mag =
        negative ? ~static_cast<std::uint64_t>(raw) + 1 : static_cast<std::uint64_t>(raw);
    std::uint64_t whole = mag >> 16;
    std::uint64_t rem = mag & (frac_one - 1);

    // Fraction digits: stop at the first digit after which the rest lies
    // within reach of rounding (the fixed bound 10, then the threshold t).
    int digits[5] = {};
    int kept = 0;
    std::uint64_t t = 0;
    for (int k = 1; k <= 5; ++k) {
        rem *= 10;
        digits[k - 1] = static_cast<int>(rem >> 16);
        rem &= frac_one - 1;
        kept = k;
        std::uint64_t near = (frac_one - rem) & (frac_one - 1);
        if (rem < 10 || near < 10) break;
        t = (t * 10) % frac_one + (k == 1 ? 5 : 0);
        if (rem < t || near < t) break;
    }

    bool up = rem > 32768 || (rem == 32768 && (digits[kept - 1] & 1) != 0);
    if (up) {
        // Nines become zeros and leave the end; the digit that takes the
        // carry is then nonzero.
        while (kept > 0 && digits[kept - 1] == 9) --kept;
        if (kept > 0) {
            ++digits[kept - 1];
        } else {
            ++whole;  // does not happen for any 16-bit fraction; kept for safety
        }
    } else {
        while (kept > 0 && digits[kept - 1] == 0) --kept;
    }

    char whole_text[20];
    int whole_len = 0;
    do {
        whole_text[whole_len++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);

    if (negative) out.chars_[out.size_++] = '-';
    while (whole_len > 0) out.chars_[out.size_++] = whole_text[--whole_len];
    if (kept > 0) {
        out.chars_[out.size_++] = '.';
        for (int i = 0; i < kept; ++i) out.chars_[out.size_++] = static_cast<char>('0' + digits[i]);
    }
    return out;
}

std::string_view parse_error_text(ParseError kind) {
    switch (kind) {
        case ParseError::invalid_digit:
            return "invalid digit found in string";
        case ParseError::no_digits:
            return "string has no digits";
        case ParseError::too_many_points:
            return "more than one decimal point found in string";
        case ParseError::overflow:
            return "overflow";
    }
    return "overflow";
}

namespace {

std::string_view parse_error_rendering(ParseError kind) {
    switch (kind) {
        case ParseError::invalid_digit:
            return "ParseFixedError { kind: InvalidDigit }";
        case ParseError::no_digits:
            return "ParseFixedError { kind: NoDigits }";
        case ParseError::too_many_points:
            return "ParseFixedError { kind: TooManyPoints }";
        case ParseError::overflow:
            return "ParseFixedError { kind: Overflow }";
    }
    return "ParseFixedError { kind: Overflow }";
}

ParseResult error(ParseError kind) { return {false, FixedNum::zero(), kind}; }

// One code unit as an ASCII character, or 0 for anything outside ASCII (NUL
// itself is no digit, sign or point, so it is invalid either way).
template <typename Unit>
char ascii(Unit u) {
    auto v = static_cast<std::make_unsigned_t<Unit>>(u);
    return v < 0x80 ? static_cast<char>(v) : '\0';
}

template <typename Unit>
ParseResult parse_units(std::basic_string_view<Unit> text) {
    const std::size_t size = text.size();
    bool have_sign = false;
    bool negative = false;
    bool have_digit = false;
    std::size_t point = size;  // index of the point, size when none

    // The scan reads every unit once; its first fault decides the kind.
    for (std::size_t i = 0; i < size; ++i) {
        char c = ascii(text[i]);
        if (c >= '0' && c <= '9') {
            have_digit = true;
        } else if (c == '.') {
            if (point != size) return error(ParseError::too_many_points);
            point = i;
        } else if (c == '+' || c == '-') {
            if (have_sign || have_digit || point != size) return error(ParseError::invalid_digit);
            have_sign = true;
            negative = c == '-';
        } else {
            return error(ParseError::invalid_digit);
        }
    }
    if (!have_digit) return error(ParseError::no_digits);

    // Only digits are left between the sign and the end, with the point at
    // `point` (or none).
    std::size_t whole_begin = have_sign ? 1 : 0;
    std::size_t whole_end = point;
    while (whole_begin < whole_end && ascii(text[whole_begin]) == '0') ++whole_begin;
    // 2^48 has 15 digits: more significant whole digits overflow at once.
    if (whole_end - whole_begin > 15) return error(ParseError::overflow);
    std::uint64_t whole = 0;
    for (std::size_t i = whole_begin; i < whole_end; ++i) {
        whole = whole * 10 + static_cast<std::uint64_t>(ascii(text[i]) - '0');
    }
    if (whole >= (std::uint64_t{1} << 48)) return error(ParseError::overflow);

    std::size_t frac_begin = point == size ? size : point + 1;
    std::size_t frac_end = size;
    while (frac_end > frac_begin && ascii(text[frac_end - 1]) == '0') --frac_end;
    const std::size_t frac_len = frac_end - frac_begin;
    auto frac_digit = [&](std::size_t i) {
        return static_cast<std::uint64_t>(ascii(text[frac_begin + i]) - '0');
    };

    std::uint64_t f = 0;
    if (frac_len > 0) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < 6; ++i) v = v * 10 + (i < frac_len ? frac_digit(i) : 0);
        if (frac_len <= 6) {
            // Rounded to nearest; six digits are never exactly halfway.
            f = (v * 2048 + 15625) / 31250;
        } else {
            // Rounded down, then the whole text against the midpoint
            // (q + 1/2) / 65536, digit by digit.
            std::uint64_t q = v * 2048 / 31250;
            std::uint64_t b = q;
            bool above = false;
            for (std::size_t i = 0;; ++i) {
                if (i > 0 && b == 0) {
                    // The midpoint's expansion has ended.
                    above = i < frac_len || (q & 1) != 0;  // equal: to the even one
                    break;
                }
                if (i == frac_len) break;  // the text ended first: below
                b = b * 10 + (i == 0 ? 5 : 0);
                std::uint64_t m = b >> 16;
                b &= frac_one - 1;
                std::uint64_t d = frac_digit(i);
                if (d != m) {
                    above = d > m;
                    break;
                }
            }
            f = above ? q + 1 : q;
        }
    }

    // f may be 65536, which is the carry into the whole part.
    u128 mag = u128{whole} * frac_one + f;
    u128 limit = negative ? (u128{1} << 63) : (u128{1} << 63) - 1;
    if (mag > limit) return error(ParseError::overflow);
    std::uint64_t m = static_cast<std::uint64_t>(mag);
    std::int64_t raw = static_cast<std::int64_t>(negative ? ~m + 1 : m);
    return {true, FixedNum::from_raw(raw), ParseError::invalid_digit};
}

template <typename Unit>
FixedNum own(std::basic_string_view<Unit> text, Location where) {
    ParseResult r = parse_units(text);
    if (!r.ok) fail(parse_error_text(r.error), where);
    return r.value;
}

template <typename Unit>
FixedNum unwrap(std::basic_string_view<Unit> text, Location where) {
    ParseResult r = parse_units(text);
    if (!r.ok) fail(unwrap_err_text, parse_error_rendering(r.error), where);
    return r.value;
}

}  // namespace

ParseResult parse(std::string_view text) { return parse_units(text); }
ParseResult parse(std::wstring_view text) { return parse_units(text); }

FixedNum parse_own(std::string_view text, Location where) { return own(text, where); }
FixedNum parse_own(std::wstring_view text, Location where) { return own(text, where); }
FixedNum parse_unwrap(std::string_view text, Location where) { return unwrap(text, where); }
FixedNum parse_unwrap(std::wstring_view text, Location where) { return unwrap(text, where); }

}  // namespace qx
