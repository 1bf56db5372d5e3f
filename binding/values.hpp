// Owning wrappers over the engine values the library makes. Each value is
// released exactly once: by its destructor, or by the engine once handed over.
#pragma once

#include <cstdint>
#include <string_view>

#include "binding/engine_types.hpp"

namespace qx::binding {

class Dictionary;
class Key;

class Variant {
public:
    Variant() noexcept;  // nil
    Variant(Variant&& other) noexcept;
    Variant& operator=(Variant&& other) noexcept;
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant();

    static Variant from_int(std::int64_t value);
    static Variant from_bool(bool value);
    static Variant from_text(std::string_view utf8);  // an engine String
    static Variant from_vector2(float x, float y);
    static Variant from_dictionary(const Dictionary& dictionary);
    static Variant copy_of(const godot_variant& engine_value);

    const godot_variant* get() const noexcept { return &value_; }
    // Hands the value over to the engine; this wrapper is left nil.
    godot_variant release() noexcept;

private:
    // For the makers: the engine function fills the value in.
    struct Unset {};
    explicit Variant(Unset) noexcept {}

    godot_variant value_;
};

class Dictionary {
public:
    Dictionary();
    Dictionary(Dictionary&& other) noexcept;
    Dictionary& operator=(Dictionary&&) = delete;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    ~Dictionary();

    void set(const Variant& key, const Variant& value);
    void set(const Key& key, const Variant& value);
    const godot_dictionary* get() const noexcept { return &value_; }

private:
    godot_dictionary value_;
    bool owned_ = true;
};

}  // namespace qx::binding
