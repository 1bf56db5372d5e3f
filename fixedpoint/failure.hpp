// A failure ends the running script call: it carries its own message and the
// source location where it was raised. The engine-facing guard catches it,
// writes both to standard error and reports one fixed line to the engine log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <source_location>
#include <string_view>

namespace qx {

// Where a failure was raised. Locations that scripts can observe are given
// explicitly by the caller (for example {"src\\point", 42, 16}); others come
// from the C++ source position.
struct Location {
    const char* file;
    std::uint32_t line;
    std::uint32_t column;

#if defined(__cpp_lib_source_location)
    static constexpr Location here(std::source_location s = std::source_location::current()) {
        return {s.file_name(), static_cast<std::uint32_t>(s.line()),
                static_cast<std::uint32_t>(s.column())};
    }
#else
    // clang 14 over libstdc++ (the fuzz build) has no std::source_location,
    // but the same position from its builtins.
    static constexpr Location here(const char* file = __builtin_FILE(),
                                   std::uint32_t line = __builtin_LINE(),
                                   std::uint32_t column = __builtin_COLUMN()) {
        return {file, line, column};
    }
#endif
};

class Failure : public std::exception {
public:
    static constexpr std::size_t capacity = 512;

    Failure(std::string_view message, Location where) noexcept;
    // Joins two pieces, e.g. a number's text and " overflows", without
    // touching the heap.
    Failure(std::string_view first, std::string_view second, Location where) noexcept;

    const char* what() const noexcept override { return text_; }
    std::string_view message() const noexcept { return {text_, size_}; }
    const Location& where() const noexcept { return where_; }

private:
    void append(std::string_view piece) noexcept;

    char text_[capacity];
    std::size_t size_ = 0;
    Location where_;
};

// The generic texts of unwrapping a failed result or an absent value; the
// failed result's rendering follows the first.
inline constexpr std::string_view unwrap_err_text = "called `Result::unwrap()` on an `Err` value: ";
inline constexpr std::string_view unwrap_none_text = "called `Option::unwrap()` on a `None` value";

[[noreturn]] void fail(std::string_view message, Location where = Location::here());
[[noreturn]] void fail(std::string_view first, std::string_view second, Location where);

}  // namespace qx
