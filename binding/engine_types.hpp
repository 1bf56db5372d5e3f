// The engine's value types as the C interface lays them out: opaque byte
// blocks with alignment 1. Only their size matters to us; the engine owns
// what is inside.
#pragma once

#include <cstdint>

extern "C" {

struct godot_object;  // only ever used through pointers
struct godot_method_bind;

struct godot_variant {
    std::uint8_t bytes[24];
};
struct godot_string {
    std::uint8_t bytes[8];
};
struct godot_char_string {
    std::uint8_t bytes[8];
};
struct godot_string_name {
    std::uint8_t bytes[8];
};
struct godot_dictionary {
    std::uint8_t bytes[8];
};
struct godot_array {
    std::uint8_t bytes[8];
};
struct godot_vector2 {
    std::uint8_t bytes[8];  // two 32-bit floats, x then y
};

}  // extern "C"
