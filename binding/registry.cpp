/*
 * Maps C++ types to their engine names in one process-wide table behind a reader-writer lock:
 * registering and clearing lock it exclusively, lookups share it.
 */
#include "binding/registry.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "fixedpoint/failure.hpp"

namespace qx::binding {

namespace {

std::shared_mutex registry_lock;
// Hands out the bare map, so a caller must hold registry_lock while using it.
std::map<std::type_index, std::string>& registry() {
    static std::map<std::type_index, std::string> classes;
    return classes;
}

}  // namespace

void register_class_name(std::type_index type, std::string_view name) {
    // Filled under the lock, so that the message is built and fail() runs after its release.
    std::string earlier;
    {
        std::unique_lock lock(registry_lock);
        auto [it, added] = registry().try_emplace(type, name);
        if (added) return;
        earlier = it->second;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = "`";
    text.append(status == 0 && demangled != nullptr ? demangled : type.name());
    std::free(demangled);
    text.append("` has already been registered as `");
    text.append(earlier).append("`");
    fail(text);
}

std::string registered_name(std::type_index type, std::string_view fallback) {
    std::shared_lock lock(registry_lock);
    auto it = registry().find(type);
    // Either branch builds its own string while the lock is held, so a later clear_registry()
    // cannot affect the result.
    return it == registry().end() ? std::string(fallback) : it->second;
}

void clear_registry() noexcept {
    std::unique_lock lock(registry_lock);
    registry().clear();
}

}  // namespace qx::binding
