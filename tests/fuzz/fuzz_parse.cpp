// The plain parse over arbitrary bytes.
//
// Every input is checked against a second, independent reading of the same
// text: a scan for the first fault, then the exact decimal fraction times
// 65536 done by long multiplication, rounded to nearest with ties to even.
// The byte form and the 32-bit-unit form of the parse must agree. A text
// that parses prints in the documented form and reparses to the same value,
// except for the eight one-digit fractions whose text maps to a neighbour.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fixedpoint/decimal.hpp"

namespace {

using qx::FixedNum;
using qx::ParseError;
using qx::ParseResult;

__extension__ typedef unsigned __int128 u128;

[[noreturn]] void broken(const char* what, std::string_view text) {
    std::fprintf(stderr, "fuzz_parse: %s for the %zu-byte text \"", what, text.size());
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02x", c);
        }
    }
    std::fprintf(stderr, "\"\n");
    std::abort();
}

struct Reference {
    bool ok;
    std::int64_t raw;
    ParseError error;
};

Reference reference_parse(std::string_view text) {
    auto fault = [](ParseError e) { return Reference{false, 0, e}; };
    bool sign = false, negative = false, digit = false;
    std::size_t point = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.') {
            if (point != std::string_view::npos) return fault(ParseError::too_many_points);
            point = i;
        } else if ((c == '+' || c == '-') && i == 0) {
            sign = true;
            negative = c == '-';
        } else {
            return fault(ParseError::invalid_digit);
        }
    }
    if (!digit) return fault(ParseError::no_digits);

    const std::size_t begin = sign ? 1 : 0;
    const std::size_t end = point == std::string_view::npos ? text.size() : point;
    std::string_view whole = text.substr(begin, end - begin);
    std::string_view frac = end < text.size() ? text.substr(end + 1) : std::string_view{};

    // The whole part: more than 15 significant digits is past 2^48 anyway.
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    if (whole.size() > 15) return fault(ParseError::overflow);
    std::uint64_t w = 0;
    for (char c : whole) w = w * 10 + static_cast<std::uint64_t>(c - '0');
    if (w >= (std::uint64_t{1} << 48)) return fault(ParseError::overflow);

    // 0.d1...dn times 65536, from the last digit to the first: what carries
    // out is the whole units, the digits left are the remainder below one.
    std::vector<int> rest(frac.size());
    std::uint64_t carry = 0;
    for (std::size_t i = frac.size(); i-- > 0;) {
        const std::uint64_t x = static_cast<std::uint64_t>(frac[i] - '0') * 65536 + carry;
        rest[i] = static_cast<int>(x % 10);
        carry = x / 10;
    }
    // The remainder against one half.
    int against_half = 0;  // -1 below, 0 exactly, 1 above
    if (!rest.empty()) {
        if (rest[0] != 5) {
            against_half = rest[0] > 5 ? 1 : -1;
        } else {
            for (std::size_t i = 1; i < rest.size() && against_half == 0; ++i) {
                if (rest[i] != 0) against_half = 1;
            }
        }
    } else {
        against_half = -1;
    }
    std::uint64_t f = carry;
    if (against_half > 0 || (against_half == 0 && (f & 1) != 0)) ++f;

    const u128 magnitude = u128{w} * 65536 + f;
    const u128 limit = negative ? (u128{1} << 63) : (u128{1} << 63) - 1;
    if (magnitude > limit) return fault(ParseError::overflow);
    const auto m = static_cast<std::uint64_t>(magnitude);
    return {true, static_cast<std::int64_t>(negative ? ~m + 1 : m), ParseError::invalid_digit};
}

// "-"?, a whole part without leading zeros, then "." and one to five digits
// of which the last is not 0; never "-0".
bool well_formed(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    const std::size_t whole_begin = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    const std::size_t whole_len = i - whole_begin;
    if (whole_len == 0 || (whole_len > 1 && t[whole_begin] == '0')) return false;
    if (i == t.size()) return !(whole_begin == 1 && t == "-0");
    if (t[i] != '.') return false;
    const std::size_t frac_begin = ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    const std::size_t frac_len = i - frac_begin;
    return i == t.size() && frac_len >= 1 && frac_len <= 5 && t.back() != '0';
}

// The fraction whose one-digit text reads back as its neighbour: the
// neighbour's distance in units, else 0.
int neighbour_step(std::uint64_t fraction) {
    switch (fraction) {
        case 6553:
        case 19660:
        case 39321:
        case 52428:
            return 1;
        case 13108:
        case 26215:
        case 45876:
        case 58983:
            return -1;
        default:
            return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParseResult got = qx::parse(text);

    // The same text as 32-bit units (each byte one unit) reads the same.
    std::wstring wide;
    wide.reserve(size);
    for (std::size_t i = 0; i < size; ++i) wide.push_back(static_cast<wchar_t>(data[i]));
    const ParseResult got_wide = qx::parse(std::wstring_view(wide));
    if (got.ok != got_wide.ok ||
        (got.ok ? got.value != got_wide.value : got.error != got_wide.error)) {
        broken("the byte and unit forms differ", text);
    }

    const Reference want = reference_parse(text);
    if (got.ok != want.ok) broken("parsed where the reference failed, or the other way", text);
    if (!got.ok) {
        if (got.error != want.error) broken("another error kind than the reference", text);
        return 0;
    }
    if (got.value.raw() != want.raw) broken("another value than the reference", text);

    const qx::DecimalText printed = qx::print(got.value);
    if (!well_formed(printed.view())) broken("the print of its value is malformed", text);
    const ParseResult again = qx::parse(printed.view());
    if (!again.ok) broken("the print of its value does not parse", text);

    const std::int64_t raw = got.value.raw();
    const std::uint64_t magnitude =
        raw < 0 ? ~static_cast<std::uint64_t>(raw) + 1 : static_cast<std::uint64_t>(raw);
    const int step = neighbour_step(magnitude & 0xffff);
    const std::uint64_t back_magnitude = magnitude + static_cast<std::uint64_t>(step);
    const std::int64_t back =
        static_cast<std::int64_t>(raw < 0 ? ~back_magnitude + 1 : back_magnitude);
    if (again.value.raw() != back) broken("the print of its value reparses to another value", text);
    return 0;
}
