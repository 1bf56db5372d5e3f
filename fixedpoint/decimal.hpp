// Decimal text of FixedNum: the print form handed to scripts and the parse
// of number texts coming from scripts.
#pragma once

#include <cstddef>
#include <string_view>
#include <variant>

#include "fixedpoint/failure.hpp"
#include "fixedpoint/fixed_num.hpp"

namespace qx {

// The printed text, held inline: printing never touches the heap.
class DecimalText {
public:
    static constexpr std::size_t capacity = 24;  // "-140737488355327.99998" fits
    std::string_view view() const { return {chars_, size_}; }
    const char* data() const { return chars_; }
    std::size_t size() const { return size_; }
    friend bool operator==(const DecimalText& a, std::string_view b) { return a.view() == b; }

private:
    friend DecimalText print(FixedNum);
    char chars_[capacity] = {};
    std::size_t size_ = 0;
};

DecimalText print(FixedNum value);

enum class ParseError { invalid_digit, no_digits, too_many_points, overflow };

// The error kind's own words, e.g. "invalid digit found in string".
std::string_view parse_error_text(ParseError kind);

// The plain parse. Text is a sequence of code units: bytes of UTF-8, or the
// engine's 32-bit characters read in place. Any unit outside ASCII is an
// invalid digit either way, so both give the same result for the same text.
struct ParseResult {
    bool ok;
    FixedNum value;    // when ok
    ParseError error;  // when !ok
};
ParseResult parse(std::string_view text);
ParseResult parse(std::wstring_view text);

// Own-text route: fails with the error kind's own text at `where`.
FixedNum parse_own(std::string_view text, Location where);
FixedNum parse_own(std::wstring_view text, Location where);
// Unwrap route: fails with the generic unwrap text naming the error kind.
FixedNum parse_unwrap(std::string_view text, Location where);
FixedNum parse_unwrap(std::wstring_view text, Location where);

}  // namespace qx
