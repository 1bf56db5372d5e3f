/*
 * Turns engine values into UTF-8 text for reports. The engine renders a value as a string of its
 * own, utf8() copies that into a std::string, and value_text() puts the type word in front. The
 * engine strings and byte buffers made on the way are destroyed here, so callers get plain
 * strings.
 */
#include "binding/text.hpp"

#include <array>

#include "binding/api.hpp"

namespace qx::binding {

std::string EngineString::utf8() const {
    if (!owned_) return {};
    godot_char_string bytes = api.string_utf8(&value_);
    const char* data = api.char_string_get_data(&bytes);
    const godot_int length = api.char_string_length(&bytes);
    std::string text;
    if (data != nullptr && length > 0) {
        // The length counts the terminating NUL when there is one.
        std::size_t n = static_cast<std::size_t>(length);
        while (n > 0 && data[n - 1] == '\0') --n;
        // For "abc" counted as 4 bytes, n is 3 here. The copy must come before
        // char_string_destroy, which ends the life of the bytes.
        text.assign(data, n);
    }
    api.char_string_destroy(&bytes);
    return text;
}

std::string_view type_word(int variant_type) noexcept {
    // Indexed by the engine's type number, so the order is fixed: 2 gives "I64", 17 gives
    // "Object".
    static constexpr std::array<std::string_view, type_count> words = {
        "Nil",          "Bool",         "I64",         "F64",        "GodotString",  "Vector2",
        "Rect2",        "Vector3",      "Transform2D", "Plane",      "Quat",         "Aabb",
        "Basis",        "Transform",    "Color",       "NodePath",   "Rid",          "Object",
        "Dictionary",   "VariantArray", "ByteArray",   "Int32Array", "Float32Array", "StringArray",
        "Vector2Array", "Vector3Array", "ColorArray",
    };
    // Checked before the cast, which would turn -1 into a huge index.
    if (variant_type < 0 || variant_type >= type_count) return "Unknown";
    return words[static_cast<std::size_t>(variant_type)];
}

std::string engine_text(const godot_variant& value) { return EngineString::of(value).utf8(); }

std::string value_text(const godot_variant& value) {
    std::string text(type_word(api.variant_get_type(&value)));
    text.append("(").append(engine_text(value)).append(")");
    return text;
}

std::string type_mismatch_text(int expected_type, int given_type) {
    std::string text = "invalid variant type: expected ";
    text.append(type_word(expected_type)).append(", got ").append(type_word(given_type));
    return text;
}

}  // namespace qx::binding
