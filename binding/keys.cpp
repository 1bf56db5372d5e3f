#include "binding/keys.hpp"

#include "binding/api.hpp"

namespace qx::binding {

namespace {

constinit Key* first_key = nullptr;

}  // namespace

Key::Key(std::string_view text) noexcept : text_(text), next_(first_key) { first_key = this; }

void make_keys() noexcept {
    // Like the other values made at binding, a key made by an earlier
    // binding that was never released belongs to that engine: it is replaced.
    for (Key* key = first_key; key != nullptr; key = key->next_) {
        godot_string text = api.string_chars_to_utf8_with_len(
            key->text_.data(), static_cast<godot_int>(key->text_.size()));
        api.variant_new_string(&key->value_, &text);
        api.string_destroy(&text);
        key->made_ = true;
    }
}

void release_keys() noexcept {
    for (Key* key = first_key; key != nullptr; key = key->next_) {
        if (!key->made_) continue;
        api.variant_destroy(&key->value_);
        key->made_ = false;
    }
}

}  // namespace qx::binding
