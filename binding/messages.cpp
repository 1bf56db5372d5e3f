// The binding layer's own report texts.
#include <string>
#include <string_view>

#include "binding/class.hpp"
#include "binding/method.hpp"
#include "binding/text.hpp"

namespace qx::binding {

// append returns a reference to the local string; returning by value copies it before text is
// destroyed.
std::string missing_data_text(std::string_view class_name) {
    std::string text(class_name);
    return text.append(": the instance data is null, most likely because its constructor failed");
}

std::string missing_object_text(std::string_view class_name) {
    std::string text(class_name);
    return text.append(
        ": the base object of the instance is null, which points to a fault in the engine");
}

std::string refused_call_text(const AccessError& error) {
    return "Method call failed with error: " + error.text();
}

// Used only when the instance data is present: with both pointers null, check_instance reports the
// missing data instead.
std::string missing_owner_text(std::string_view class_name) {
    std::string text(class_name);
    return text.append(": the owner pointer is null");
}

// A getter under way (state_ 1) refuses a setter but admits another getter, making state_ 2; a
// setter under way (-1) refuses both.
std::string refused_property_text(bool setter, const AccessError& error) {
    return std::string(setter ? "Cannot call the property setter: "
                              : "Cannot call the property getter: ") +
           error.text();
}

// Property values are not converted, so a real 2.0 written to an integer property ends here and
// the setter is not called.
std::string incorrect_property_type_text(int expected_type, int given_type) {
    return "Incorrect type passed to property: " + type_mismatch_text(expected_type, given_type);
}

std::string null_owner_text(std::string_view class_name) {
    std::string text = "Constructing ";
    return text.append(class_name).append(" failed: the owner pointer is null");
}

std::string incompatible_owner_text(std::string_view class_name) {
    std::string text = "Constructing ";
    return text.append(class_name)
        .append(" failed: the owner is of an incompatible type, expected Reference");
}

// Names only the class; the exception's own report has already gone out through report_caught.
std::string constructor_failed_text(std::string_view class_name) {
    std::string text = "Constructing ";
    return text.append(class_name).append(" failed: the constructor failed");
}

// create_instance returns null when T::create throws, but also when the owner is null or not a
// Reference.
std::string null_instance_data_text(std::string_view class_name) {
    std::string text = "The instance data of ";
    return text.append(class_name).append(" is null; did its constructor fail?");
}

}  // namespace qx::binding
