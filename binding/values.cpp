/*
 * Moves engine values between wrappers by copying the bits and clearing the source's owned_; a
 * destructor acts only while that flag is set.
 */
#include "binding/values.hpp"

#include "binding/api.hpp"
#include "binding/keys.hpp"
#include "binding/text.hpp"

namespace qx::binding {

Variant& Variant::operator=(Variant&& other) noexcept {
    // Without this test a self-move would destroy the value and then clear owned_, losing it.
    if (this != &other) {
        if (owned_) api.variant_destroy(&value_);
        value_ = other.value_;
        owned_ = other.owned_;
        other.owned_ = false;
    }
    return *this;
}

Variant Variant::from_vector2(float x, float y) {
    godot_vector2 vector;
    api.vector2_new(&vector, x, y);
    // Here owned_ is already true while value_ is unset, so the engine call must fill it before v
    // is destroyed.
    Variant v{Unset{}};
    api.variant_new_vector2(&v.value_, &vector);
    return v;
}

Variant Variant::from_dictionary(const Dictionary& dictionary) {
    Variant v{Unset{}};
    api.variant_new_dictionary(&v.value_, dictionary.get());
    return v;
}

Variant Variant::copy_of(const godot_variant& engine_value) {
    Variant v{Unset{}};
    api.variant_new_copy(&v.value_, &engine_value);
    return v;
}

Dictionary::Dictionary() { api.dictionary_new(&value_); }

Dictionary::Dictionary(Dictionary&& other) noexcept : value_(other.value_) { other.owned_ = false; }

Dictionary::~Dictionary() {
    if (owned_) api.dictionary_destroy(&value_);
}

void Dictionary::set(const Variant& key, const Variant& value) {
    // Key and value are lent by pointer; their wrappers still own them afterwards.
    api.dictionary_set(&value_, key.get(), value.get());
}

void Dictionary::set(const Key& key, const Variant& value) {
    api.dictionary_set(&value_, key.get(), value.get());
}

}  // namespace qx::binding
