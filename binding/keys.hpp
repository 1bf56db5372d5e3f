// Dictionary keys made once: each Key is an engine String value made when
// the API tables are bound and released when they are unbound, so that a
// call building a dictionary does not make its key texts afresh.
#pragma once

#include <string_view>

#include "binding/engine_types.hpp"

namespace qx::binding {

class Key {
public:
    // Keys are namespace-scope constants; each one joins the list that
    // make_keys() and release_keys() walk.
    explicit Key(std::string_view text) noexcept;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // The engine value; valid while the API is bound.
    const godot_variant* get() const noexcept { return &value_; }

private:
    friend void make_keys() noexcept;
    friend void release_keys() noexcept;

    std::string_view text_;
    godot_variant value_{};
    bool made_ = false;
    Key* next_ = nullptr;
};

// Makes every key's engine value; called once the API is bound.
void make_keys() noexcept;
// Releases every key's engine value; called before the API is unbound.
void release_keys() noexcept;

}  // namespace qx::binding
