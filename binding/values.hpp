// Owning wrappers over the engine values the library makes or is handed.
// Each value is released exactly once: by its destructor, or by the engine
// once handed over.
#pragma once

#include <cstdint>
#include <string_view>

#include "binding/api.hpp"
#include "binding/engine_types.hpp"
#include "binding/text.hpp"

namespace qx::binding {

class Dictionary;
class Key;

// An engine value, or nothing once it has been handed over or moved from.
// The makers of the values that results give (nil, integers, bools, text)
// are inline: every call's result goes through one.
class Variant {
public:
    Variant() noexcept { api.variant_new_nil(&value_); }
    Variant(Variant&& other) noexcept : value_(other.value_), owned_(other.owned_) {
        other.owned_ = false;
    }
    Variant& operator=(Variant&& other) noexcept;
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() {
        if (owned_) api.variant_destroy(&value_);
    }

    static Variant from_int(std::int64_t value) noexcept {
        Variant v{Unset{}};
        api.variant_new_int(&v.value_, value);
        return v;
    }
    static Variant from_bool(bool value) noexcept {
        Variant v{Unset{}};
        api.variant_new_bool(&v.value_, value);
        return v;
    }
    static Variant from_text(std::string_view utf8) {  // an engine String
        const EngineString text = EngineString::from_utf8(utf8);
        Variant v{Unset{}};
        api.variant_new_string(&v.value_, text.get());
        return v;
    }
    static Variant from_vector2(float x, float y);
    static Variant from_dictionary(const Dictionary& dictionary);
    static Variant copy_of(const godot_variant& engine_value);
    // A value the engine handed over by value, such as a dictionary entry:
    // this wrapper destroys it.
    static Variant adopt(godot_variant engine_value) noexcept {
        Variant v{Unset{}};
        v.value_ = engine_value;
        return v;
    }

    // Only while the wrapper holds its value.
    const godot_variant* get() const noexcept { return &value_; }
    // Hands the value over to the engine; the wrapper holds nothing after.
    godot_variant release() && noexcept {
        owned_ = false;
        return value_;
    }

private:
    // For the makers: the engine function fills the value in.
    struct Unset {};
    explicit Variant(Unset) noexcept {}

    godot_variant value_;
    bool owned_ = true;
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
