// The classes registered with the engine: each class of the library once,
// under one name. Registration writes it; error prints that name a class
// read it.
#pragma once

#include <string>
#include <string_view>
#include <typeindex>

namespace qx::binding {

// Enters a class under its name. Fails (qx::Failure) when the class is
// registered already, naming both the class (its qualified C++ name) and
// its earlier name.
void register_class_name(std::type_index type, std::string_view name);

// The name a class was registered under, or `fallback` when it is not (yet).
std::string registered_name(std::type_index type, std::string_view fallback);

void clear_registry() noexcept;

}  // namespace qx::binding
