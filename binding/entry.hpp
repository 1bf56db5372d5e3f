// What the library's three entry points do, around the library's own steps.
#pragma once

#include "binding/api.hpp"

namespace qx::binding {

struct InitInfo {
    bool in_editor;
    const godot_string* active_library_path;
};

struct TerminateInfo {
    bool in_editor;
};

// Binds the tables, then runs the library's initialisation step under a guard.
void gdnative_init(const godot_gdnative_init_options* options,
                   void (*library_init)(const InitInfo&)) noexcept;

// Checks the engine version (warning when it is outside 3.5.1 up to 3.6),
// then runs the registration step under a guard.
void nativescript_init(void* handle, void (*init)(void* handle)) noexcept;

// Runs the library's termination step under a guard, then releases the
// binding state. Does nothing while unbound.
void gdnative_terminate(const godot_gdnative_terminate_options* options,
                        void (*library_terminate)(const TerminateInfo&)) noexcept;

}  // namespace qx::binding
