// Engine strings the library holds, and the texts it writes about engine
// values in its reports.
#pragma once

#include <string>
#include <string_view>

#include "binding/api.hpp"
#include "binding/engine_types.hpp"

namespace qx::binding {

// An engine string the library owns: destroyed exactly once. Every String
// argument and text result passes through one, so the small steps are inline.
class EngineString {
public:
    EngineString() noexcept = default;
    explicit EngineString(godot_string owned) noexcept : value_(owned), owned_(true) {}
    EngineString(EngineString&& other) noexcept : value_(other.value_), owned_(other.owned_) {
        other.owned_ = false;
    }
    EngineString& operator=(EngineString&&) = delete;
    EngineString(const EngineString&) = delete;
    EngineString& operator=(const EngineString&) = delete;
    ~EngineString() {
        if (owned_) api.string_destroy(&value_);
    }

    // The engine's text of any value.
    static EngineString of(const godot_variant& value) {
        return EngineString(api.variant_as_string(&value));
    }
    static EngineString from_utf8(std::string_view text) {
        return EngineString(
            api.string_chars_to_utf8_with_len(text.data(), static_cast<godot_int>(text.size())));
    }

    // The characters in place, as the engine keeps them.
    std::wstring_view view() const noexcept {
        if (!owned_) return {};
        const wchar_t* chars = api.string_wide_str(&value_);
        const godot_int length = api.string_length(&value_);
        if (chars == nullptr || length <= 0) return {};
        return {chars, static_cast<std::size_t>(length)};
    }
    std::string utf8() const;
    const godot_string* get() const noexcept { return &value_; }

private:
    godot_string value_{};
    bool owned_ = false;
};

// One fixed word per engine value type, e.g. "I64", "GodotString".
std::string_view type_word(int variant_type) noexcept;

// The engine's own text of a value, as UTF-8.
std::string engine_text(const godot_variant& value);

// Type word and engine text: "I64(3)", "GodotString(abc)".
std::string value_text(const godot_variant& value);

// "invalid variant type: expected <word>, got <word>"
std::string type_mismatch_text(int expected_type, int given_type);

}  // namespace qx::binding
