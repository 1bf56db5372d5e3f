/*
 * Builds the messages for argument lists that don't fit a method: a parameter left out, a value of
 * the wrong type, or too many values. The functions only return text, so reporting it is up to the
 * caller.
 */
#include "binding/args.hpp"

namespace qx::binding {

std::string missing_text(std::string_view name, std::size_t position) {
    std::string text = "missing non-optional parameter `";
    text.append(name).append("` (#").append(std::to_string(position)).append(")");
    return text;
}

std::string unconvertible_text(std::string_view name, std::size_t position,
                               const godot_variant& value, std::string_view label,
                               int expected_type) {
    std::string text = "cannot convert argument `";
    text.append(name).append("` (#").append(std::to_string(position)).append(", ");
    text.append(value_text(value)).append(") to ").append(label).append(": ");
    // Asks the engine for the value's actual type, so the API must be bound by now.
    text.append(type_mismatch_text(expected_type, api.variant_get_type(&value)));
    text.append(" (non-primitive types may impose structural checks)");
    return text;
}

// argv must hold at least first + count entries: first = 2 and count = 2 list argv[2] and argv[3].
std::string surplus_text(godot_variant** argv, std::size_t first, std::size_t count) {
    if (count == 1) return "an excessive argument is given: " + value_text(*argv[first]);
    std::string text = std::to_string(count) + " excessive arguments are given: [";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text.append(", ");
        text.append(value_text(*argv[first + i]));
    }
    text.append("]");
    return text;
}

}  // namespace qx::binding
