#include "fixedpoint/decimal.hpp"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qx {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t frac_one = 65536;

// "00" to "99", for writing two digits at once.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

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

    // The whole part, below 2^48, written from its end two digits at a time;
    // above 10^8 its two halves are written independently of each other.
    char whole_text[20];
    std::size_t begin = sizeof whole_text;
    if (whole >= 100000000) {
        std::uint64_t low = whole % 100000000;
        whole /= 100000000;
        for (int i = 0; i < 4; ++i) {
            begin -= 2;
            std::memcpy(whole_text + begin, digit_pairs + 2 * (low % 100), 2);
            low /= 100;
        }
    }
    while (whole >= 100) {
        begin -= 2;
        std::memcpy(whole_text + begin, digit_pairs + 2 * (whole % 100), 2);
        whole /= 100;
    }
    if (whole >= 10) {
        begin -= 2;
        std::memcpy(whole_text + begin, digit_pairs + 2 * whole, 2);
    } else {
        whole_text[--begin] = static_cast<char>('0' + whole);
    }

    if (negative) out.chars_[out.size_++] = '-';
    const std::size_t whole_len = sizeof whole_text - begin;
    std::memcpy(out.chars_ + out.size_, whole_text + begin, whole_len);
    out.size_ += whole_len;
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

constexpr std::uint64_t powers_of_ten[12] = {1,         10,         100,         1000,
                                             10000,     100000,     1000000,     10000000,
                                             100000000, 1000000000, 10000000000, 100000000000};

// Whether the eight bytes at p are all ASCII digits: each byte's high
// nibble is 3 and adding 6 does not carry out of its low nibble.
bool eight_digits(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0;
    constexpr std::uint64_t threes = 0x3030303030303030;
    return (v & high) == threes && ((v + 0x0606060606060606) & high) == threes;
}

// The value of eight ASCII digits, the first the most significant: pairs,
// then fours, then the eight combined by multiplications (bytes in memory
// order, least significant byte first).
std::uint64_t eight_digits_value(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    v -= 0x3030303030303030;
    v = (v * 10) + (v >> 8);  // each even byte: two digits
    v = (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
        32;
    return v;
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
        if constexpr (sizeof(Unit) == 1) {
            // Runs of digits, eight bytes at a time.
            while (size - i >= 8 && eight_digits(text.data() + i)) {
                have_digit = true;
                i += 8;
            }
            if (i == size) break;
        }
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
    std::size_t i = whole_begin;
    if constexpr (sizeof(Unit) == 1) {
        if (whole_end - i >= 8) {
            whole = eight_digits_value(text.data() + i);
            i += 8;
        }
    }
    for (; i < whole_end; ++i) {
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
        // The first six digits, padded with zeros.
        const std::size_t six = frac_len < 6 ? frac_len : 6;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < six; ++i) v = v * 10 + frac_digit(i);
        v *= powers_of_ten[6 - six];
        if (frac_len <= 6) {
            // Rounded to nearest; six digits are never exactly halfway.
            f = (v * 2048 + 15625) / 31250;
        } else {
            // Rounded down, then the whole text against the midpoint
            // (q + 1/2) / 65536. The midpoint is (2q + 1) * 5^17 / 10^17:
            // exactly 17 digits, the last of them nonzero. So the text's
            // first 17 digits (padded with zeros) as a number decide against
            // it, and when they equal it the text is above it if it goes on
            // (its last digit is nonzero), else exactly on it: to the even one.
            std::uint64_t q = v * 2048 / 31250;
            const std::size_t seventeen = frac_len < 17 ? frac_len : 17;
            std::uint64_t t = v;
            for (std::size_t i = 6; i < seventeen; ++i) t = t * 10 + frac_digit(i);
            t *= powers_of_ten[17 - seventeen];
            const std::uint64_t midpoint = (2 * q + 1) * 762939453125;  // 5^17
            const bool above = t > midpoint || (t == midpoint && (frac_len > 17 || (q & 1) != 0));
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
