// Engine strings the library holds, and the texts it writes about engine
// values in its reports.
#pragma once

#include <string>
#include <string_view>

#include "binding/engine_types.hpp"

namespace qx::binding {

// An engine string the library owns: destroyed exactly once.
class EngineString {
public:
    EngineString() noexcept = default;
    explicit EngineString(godot_string owned) noexcept : value_(owned), owned_(true) {}
    EngineString(EngineString&& other) noexcept;
    EngineString& operator=(EngineString&&) = delete;
    EngineString(const EngineString&) = delete;
    EngineString& operator=(const EngineString&) = delete;
    ~EngineString();

    static EngineString of(const godot_variant& value);  // the engine's text of any value
    static EngineString from_utf8(std::string_view text);

    // The characters in place, as the engine keeps them.
    std::wstring_view view() const noexcept;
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
