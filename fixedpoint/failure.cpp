#include "fixedpoint/failure.hpp"

#include <cstring>

namespace qx {

Failure::Failure(std::string_view message, Location where) noexcept : where_(where) {
    text_[0] = '\0';
    append(message);
}

Failure::Failure(std::string_view first, std::string_view second, Location where) noexcept
    : where_(where) {
    text_[0] = '\0';
    append(first);
    append(second);
}

void Failure::append(std::string_view piece) noexcept {
    // Messages are short; anything past the buffer is cut rather than lost
    // to an allocation failure on an error path.
    std::size_t room = capacity - 1 - size_;
    std::size_t n = piece.size() < room ? piece.size() : room;
    std::memcpy(text_ + size_, piece.data(), n);
    size_ += n;
    text_[size_] = '\0';
}

void fail(std::string_view message, Location where) { throw Failure(message, where); }

void fail(std::string_view first, std::string_view second, Location where) {
    throw Failure(first, second, where);
}

}  // namespace qx
