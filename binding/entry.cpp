/*
 * Carries the binding through its life: gdnative_init binds the API tables, nativescript_init
 * checks the engine and registers classes, and gdnative_terminate unbinds. The later two go by
 * is_bound(), so they do nothing unless binding succeeded before them. Library steps run inside
 * try blocks because these functions are noexcept: an escaping exception would end the process, so
 * it becomes a failure report and an error print instead.
 */
#include "binding/entry.hpp"

#include <string>
#include <string_view>

#include "binding/report.hpp"
#include "binding/text.hpp"
#include "binding/values.hpp"
#include "fixedpoint/failure.hpp"

namespace qx::binding {

namespace {

// The value under `key`, handed over by the engine. Fails (qx::Failure) with
// the text `missing` when the key is absent.
Variant take_key(const godot_dictionary* info, std::string_view key, const char* missing) {
    const Variant name = Variant::from_text(key);
    // Asking first lets an absent key fail under its own text instead of passing for a value.
    if (!api.dictionary_has(info, name.get())) fail(missing);
    return Variant::adopt(api.dictionary_get(info, name.get()));
}

// The engine's own operator compares, with number wrapped as an integer value; the type of value
// is not tested here.
bool equals(const Variant& value, std::int64_t number) {
    const Variant other = Variant::from_int(number);
    return api.variant_operator_equal(value.get(), other.get());
}

bool less_than(const Variant& value, std::int64_t number) {
    const Variant other = Variant::from_int(number);
    return api.variant_operator_less(value.get(), other.get());
}

// Reads the engine's version information key by key and warns when it is
// outside 3.5.1 up to, but not including, 3.6. Fails (qx::Failure) when the
// singleton or a key is missing.
void check_engine_version() {
    godot_object* engine = api.global_get_singleton(const_cast<char*>("Engine"));
    if (engine == nullptr) fail("singleton should not be null");
    godot_method_bind* get_version_info = api.method_bind_get_method("_Engine", "get_version_info");
    if (get_version_info == nullptr) fail("singleton should not be null");

    Dictionary info;
    // The call writes its result through the last pointer, so info must already hold a dictionary.
    // The null is the argument list, as the method takes none.
    api.method_bind_ptrcall(get_version_info, engine, nullptr,
                            const_cast<godot_dictionary*>(info.get()));

    // Later keys are read only while the earlier ones match: 4.1 stops at major, 3.6 at minor,
    // 3.5.0 fails the patch test since 0 < 1, and 3.5.3 passes.
    bool mismatch = false;
    if (!equals(take_key(info.get(), "major", "major version"), 3)) {
        mismatch = true;
    } else if (!equals(take_key(info.get(), "minor", "minor version"), 5)) {
        mismatch = true;
    } else if (less_than(take_key(info.get(), "patch", "patch version"), 1)) {
        mismatch = true;
    }
    if (!mismatch) return;

    const Variant text = take_key(info.get(), "string", "version str");
    // A mismatch alone only warns and lets registration go on, but a failure here stops it, as
    // nativescript_init catches it and returns.
    if (api.variant_get_type(text.get()) != type_string) fail("version str type");
    std::string message =
        "This library works only with Godot versions from 3.5.1 up to, but not including, 3.6; "
        "detected version ";
    message.append(engine_text(*text.get())).append(".\n");
    message.append(
        "Such version mismatches may lead to subtle faults, undefined behaviour or crashes at "
        "run time.\n");
    message.append(
        "To use another engine version, build the library against that version's API "
        "description and test it there.");
    print_warning(startup_site, message.c_str());
}

}  // namespace

void gdnative_init(const godot_gdnative_init_options* options,
                   void (*library_init)(const InitInfo&)) noexcept {
    // The null test must precede the dereference; when bind refuses, library_init never runs.
    if (options == nullptr || !bind(*options)) return;
    try {
        const InitInfo info{options->in_editor, options->active_library_path};
        library_init(info);
    } catch (...) {
        // The tables stay bound after a failed step, so nativescript_init can still go on to
        // register classes.
        report_caught(Location::here());
        print_error(startup_site, "the GDNative initialisation callback failed");
    }
}

void nativescript_init(void* handle, void (*init)(void* handle)) noexcept {
    if (!is_bound()) return;
    try {
        check_engine_version();
    } catch (...) {
        // Start-up cannot go on without the engine's version: say so and
        // register nothing, rather than take the engine down.
        report_caught(Location::here());
        print_error(startup_site,
                    "the engine's version information could not be read; no class is "
                    "registered");
        return;
    }
    // Kept apart from the version check so each failure has its own text. Classes registered
    // before a throw are not withdrawn here.
    try {
        init(handle);
    } catch (...) {
        report_caught(Location::here());
        print_error(startup_site, "the NativeScript initialisation callback failed");
    }
}

void gdnative_terminate(const godot_gdnative_terminate_options* options,
                        void (*library_terminate)(const TerminateInfo&)) noexcept {
    if (!is_bound()) return;
    try {
        // Failing inside the try sends null options through the same report, and unbind() is still
        // reached.
        if (options == nullptr) fail("options were NULL");
        const TerminateInfo info{options->in_editor};
        library_terminate(info);
    } catch (...) {
        report_caught(Location::here());
        print_error(startup_site, "the GDNative termination callback failed");
    }
    // Comes last, since the library's step and the error print may need the bound tables.
    unbind();
}

}  // namespace qx::binding
