#include "binding/values.hpp"

#include "binding/api.hpp"
#include "binding/keys.hpp"
#include "binding/text.hpp"

namespace qx::binding {

Variant::Variant() noexcept { api.variant_new_nil(&value_); }

Variant::Variant(Variant&& other) noexcept : value_(other.value_) {
    api.variant_new_nil(&other.value_);
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        api.variant_destroy(&value_);
        value_ = other.value_;
        api.variant_new_nil(&other.value_);
    }
    return *this;
}

Variant::~Variant() { api.variant_destroy(&value_); }

Variant Variant::from_int(std::int64_t value) {
    Variant v{Unset{}};
    api.variant_new_int(&v.value_, value);
    return v;
}

Variant Variant::from_bool(bool value) {
    Variant v{Unset{}};
    api.variant_new_bool(&v.value_, value);
    return v;
}

Variant Variant::from_text(std::string_view utf8) {
    const EngineString text = EngineString::from_utf8(utf8);
    Variant v{Unset{}};
    api.variant_new_string(&v.value_, text.get());
    return v;
}

Variant Variant::from_vector2(float x, float y) {
    godot_vector2 vector;
    api.vector2_new(&vector, x, y);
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

godot_variant Variant::release() noexcept {
    const godot_variant out = value_;
    api.variant_new_nil(&value_);
    return out;
}

Dictionary::Dictionary() { api.dictionary_new(&value_); }

Dictionary::Dictionary(Dictionary&& other) noexcept : value_(other.value_) { other.owned_ = false; }

Dictionary::~Dictionary() {
    if (owned_) api.dictionary_destroy(&value_);
}

void Dictionary::set(const Variant& key, const Variant& value) {
    api.dictionary_set(&value_, key.get(), value.get());
}

void Dictionary::set(const Key& key, const Variant& value) {
    api.dictionary_set(&value_, key.get(), value.get());
}

}  // namespace qx::binding
