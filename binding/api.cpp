// Binding the engine's API tables: find every table the library needs along
// the chains the options give, check that none of its function slots is
// empty, and take the functions the library calls.
#include "binding/api.hpp"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "binding/api_tables.hpp"
#include "binding/keys.hpp"
#include "binding/registry.hpp"

namespace qx::binding {

Api api{};
MethodBinds method_binds{};
bool api_bound = false;

namespace {

godot_object* library_object = nullptr;
godot_variant kept_nil{};
godot_string reference_text{};

// The found tables, in the order of tables::all.
std::array<const godot_api_header*, tables::all.size()> found{};

const char* api_type_text(std::uint32_t type) {
    switch (type) {
        case api_core:
            return "CORE";
        case api_nativescript:
            return "NATIVESCRIPT";
        case api_pluginscript:
            return "PLUGINSCRIPT";
        case api_android:
            return "ANDROID";
        case api_arvr:
            return "ARVR";
        case api_videodecoder:
            return "VIDEODECODER";
        case api_net:
            return "NET";
        default:
            return "UNKNOWN";
    }
}

// Function slots start right after the header: the first core table also
// carries its extension list before them.
void* const* slots_of(const godot_api_header* table, bool first_core) {
    const std::size_t start = first_core ? 40 : 24;
    return reinterpret_cast<void* const*>(reinterpret_cast<const unsigned char*>(table) + start);
}

struct BindError {
    enum Kind { none, load, version } kind = none;
    std::string text;  // the load failure's text, or the API type's
    godot_api_version want{};
    godot_api_version have{};
};

// Looks for a table of the given type and version along one chain. Sets
// `seen` to the last version of the type met on the way.
const godot_api_header* search(const godot_api_header* chain, std::uint32_t type,
                               godot_api_version want, bool& type_seen, godot_api_version& seen) {
    for (const godot_api_header* t = chain; t != nullptr; t = t->next) {
        if (t->type != type) continue;
        type_seen = true;
        seen = t->version;
        if (t->version.major == want.major && t->version.minor == want.minor) return t;
    }
    return nullptr;
}

BindError find_tables(const godot_core_api_header* core) {
    for (const godot_api_header* t = &core->header; t != nullptr; t = t->next) {
        if (t->type == api_core && t->version.major != 1) {
            return {BindError::load, "GDNative major version 1 expected", {}, {}};
        }
    }
    for (std::size_t i = 0; i < tables::all.size(); ++i) {
        const tables::TableInfo& info = tables::all[i];
        const godot_api_version want{info.major, info.minor};
        bool type_seen = false;
        godot_api_version seen{};
        const godot_api_header* table = search(&core->header, info.type, want, type_seen, seen);
        for (std::uint32_t e = 0; table == nullptr && e < core->num_extensions; ++e) {
            table = search(core->extensions[e], info.type, want, type_seen, seen);
        }
        if (table == nullptr) {
            if (type_seen) return {BindError::version, api_type_text(info.type), want, seen};
            return {BindError::load,
                    std::string("Couldn't find API struct with type ") + api_type_text(info.type),
                    {},
                    {}};
        }
        found[i] = table;
    }
    for (std::size_t i = 0; i < tables::all.size(); ++i) {
        const tables::TableInfo& info = tables::all[i];
        void* const* slots = slots_of(found[i], i == 0);
        for (std::size_t k = 0; k < info.slot_count; ++k) {
            if (slots[k] == nullptr) {
                std::string text = "API function missing: ";
                text.append(info.name).append(".").append(info.slots[k]);
                return {BindError::load, std::move(text), {}, {}};
            }
        }
    }
    return {};
}

consteval std::size_t slot_index(tables::Table table, std::string_view function) {
    const tables::TableInfo& info = tables::all[static_cast<std::size_t>(table)];
    for (std::size_t k = 0; k < info.slot_count; ++k) {
        if (info.slots[k] == function) return k;
    }
    throw "no such function in the table";
}

template <tables::Table table, std::size_t index, typename Fn>
void take(Fn& target) {
    const auto t = static_cast<std::size_t>(table);
    void* const* slots = slots_of(found[t], t == 0);
    target = reinterpret_cast<Fn>(slots[index]);
}

#define QX_TAKE(table, function, member) \
    take<tables::Table::table, slot_index(tables::Table::table, #function)>(api.member)

void take_functions() {
    QX_TAKE(core, godot_variant_new_nil, variant_new_nil);
    QX_TAKE(core, godot_variant_new_bool, variant_new_bool);
    QX_TAKE(core, godot_variant_new_int, variant_new_int);
    QX_TAKE(core, godot_variant_new_string, variant_new_string);
    QX_TAKE(core, godot_variant_new_vector2, variant_new_vector2);
    QX_TAKE(core, godot_variant_new_dictionary, variant_new_dictionary);
    QX_TAKE(core, godot_variant_new_copy, variant_new_copy);
    QX_TAKE(core, godot_variant_get_type, variant_get_type);
    QX_TAKE(core, godot_variant_as_bool, variant_as_bool);
    QX_TAKE(core, godot_variant_as_int, variant_as_int);
    QX_TAKE(core, godot_variant_as_string, variant_as_string);
    QX_TAKE(core, godot_variant_as_object, variant_as_object);
    QX_TAKE(core, godot_variant_operator_equal, variant_operator_equal);
    QX_TAKE(core, godot_variant_operator_less, variant_operator_less);
    QX_TAKE(core, godot_variant_destroy, variant_destroy);
    QX_TAKE(core, godot_string_new, string_new);
    QX_TAKE(core, godot_string_wide_str, string_wide_str);
    QX_TAKE(core, godot_string_length, string_length);
    QX_TAKE(core, godot_string_utf8, string_utf8);
    QX_TAKE(core, godot_string_chars_to_utf8_with_len, string_chars_to_utf8_with_len);
    QX_TAKE(core, godot_string_destroy, string_destroy);
    QX_TAKE(core, godot_char_string_length, char_string_length);
    QX_TAKE(core, godot_char_string_get_data, char_string_get_data);
    QX_TAKE(core, godot_char_string_destroy, char_string_destroy);
    QX_TAKE(core, godot_vector2_new, vector2_new);
    QX_TAKE(core, godot_dictionary_new, dictionary_new);
    QX_TAKE(core, godot_dictionary_set, dictionary_set);
    QX_TAKE(core, godot_dictionary_get, dictionary_get);
    QX_TAKE(core, godot_dictionary_has, dictionary_has);
    QX_TAKE(core, godot_dictionary_destroy, dictionary_destroy);
    QX_TAKE(core, godot_object_destroy, object_destroy);
    QX_TAKE(core, godot_global_get_singleton, global_get_singleton);
    QX_TAKE(core, godot_method_bind_get_method, method_bind_get_method);
    QX_TAKE(core, godot_method_bind_ptrcall, method_bind_ptrcall);
    QX_TAKE(core, godot_print_error, print_error);
    QX_TAKE(core, godot_print_warning, print_warning);
    QX_TAKE(nativescript, godot_nativescript_register_class, nativescript_register_class);
    QX_TAKE(nativescript, godot_nativescript_register_tool_class, nativescript_register_tool_class);
    QX_TAKE(nativescript, godot_nativescript_register_method, nativescript_register_method);
    QX_TAKE(nativescript, godot_nativescript_register_property, nativescript_register_property);
    QX_TAKE(nativescript, godot_nativescript_get_userdata, nativescript_get_userdata);
    QX_TAKE(nativescript_1_1, godot_nativescript_set_type_tag, nativescript_set_type_tag);
    QX_TAKE(nativescript_1_1, godot_nativescript_get_type_tag, nativescript_get_type_tag);
}

#undef QX_TAKE

void look_up_method_binds() {
    method_binds.object_get_class = api.method_bind_get_method("Object", "get_class");
    method_binds.object_is_class = api.method_bind_get_method("Object", "is_class");
    method_binds.reference_reference = api.method_bind_get_method("Reference", "reference");
    method_binds.reference_unreference = api.method_bind_get_method("Reference", "unreference");
    method_binds.reference_init_ref = api.method_bind_get_method("Reference", "init_ref");
    method_binds.native_script_set_class_name =
        api.method_bind_get_method("NativeScript", "set_class_name");
    method_binds.native_script_set_library =
        api.method_bind_get_method("NativeScript", "set_library");
}

}  // namespace

godot_variant unbound_nil() noexcept { return kept_nil; }

bool bind(const godot_gdnative_init_options& options) noexcept {
    // A second initialisation without a termination between starts afresh
    // rather than keep the first one's engine values and classes: they are
    // released with the functions that made them. Should the new binding
    // fail, the library is unbound as after any failed binding (the engine
    // was told through its callbacks; later start-up and termination do
    // nothing), although the engine still holds the classes the first
    // start-up registered. Their callbacks therefore test the binding first
    // and, while unbound, refuse without a single engine call: a method or
    // getter hands back the kept nil, a create gives no instance data, a
    // destroy only lets go of its cell. Keeping the old binding instead would
    // leave the library bound to tables the engine has since replaced.
    unbind();
    BindError error;
    try {
        if (options.api_struct == nullptr) {
            error = {BindError::load, "Couldn't find API struct with type CORE", {}, {}};
        } else {
            error = find_tables(options.api_struct);
        }
    } catch (...) {
        error = {BindError::load, "binding the engine API failed", {}, {}};
    }
    if (error.kind == BindError::version) {
        if (options.report_version_mismatch != nullptr) {
            options.report_version_mismatch(options.gd_native_library, error.text.c_str(),
                                            error.want, error.have);
        }
        found = {};
        return false;
    }
    if (error.kind == BindError::load) {
        if (options.report_loading_error != nullptr) {
            options.report_loading_error(options.gd_native_library, error.text.c_str());
        }
        found = {};
        return false;
    }

    take_functions();
    library_object = options.gd_native_library;
    api_bound = true;
    api.variant_new_nil(&kept_nil);
    look_up_method_binds();
    static constexpr std::string_view reference = "Reference";
    reference_text = api.string_chars_to_utf8_with_len(reference.data(),
                                                       static_cast<godot_int>(reference.size()));
    make_keys();
    return true;
}

void unbind() noexcept {
    if (!api_bound) return;
    clear_registry();
    release_keys();
    api.string_destroy(&reference_text);
    reference_text = {};
    api_bound = false;
    library_object = nullptr;
    method_binds = {};
    found = {};
    api = {};
}

const godot_string& reference_class_text() noexcept { return reference_text; }

bool is_reference(godot_object* object) noexcept {
    const void* args[] = {&reference_text};
    godot_bool result = false;
    api.method_bind_ptrcall(method_binds.object_is_class, object, args, &result);
    return result;
}

}  // namespace qx::binding
