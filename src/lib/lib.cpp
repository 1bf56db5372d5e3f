// The library's entry points: the engine finds these three by name, every other
// symbol stays hidden.
#include "binding/class.hpp"
#include "binding/entry.hpp"
#include "src/char/qx_object.hpp"
#include "src/utils/fixed_math.hpp"

extern "C" {
__attribute__((visibility("default"))) void godot_gdnative_init(
    godot_gdnative_init_options* options);
__attribute__((visibility("default"))) void godot_nativescript_init(void* handle);
__attribute__((visibility("default"))) void godot_gdnative_terminate(
    godot_gdnative_terminate_options* options);
}

namespace qx {

namespace {

// The library's own steps at load and unload: nothing to do yet.
void library_init(const binding::InitInfo& /*info*/) {}
void library_terminate(const binding::TerminateInfo& /*info*/) {}

}  // namespace

// Registers the script classes, QxObject first.
void init(void* handle) {
    binding::add_class<QxObject>(handle);
    binding::add_class<FixedMath>(handle);
}

}  // namespace qx

void godot_gdnative_init(godot_gdnative_init_options* options) {
    qx::binding::gdnative_init(options, &qx::library_init);
}

void godot_nativescript_init(void* handle) { qx::binding::nativescript_init(handle, &qx::init); }

void godot_gdnative_terminate(godot_gdnative_terminate_options* options) {
    qx::binding::gdnative_terminate(options, &qx::library_terminate);
}
