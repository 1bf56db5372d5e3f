// The engine's C interface as the library uses it: the table headers, the
// start-up options, the NativeScript records, and typed pointers to the
// engine functions that the library calls. They are filled once, when the
// tables are bound, and read everywhere after that.
#pragma once

#include <cstddef>
#include <cstdint>

#include "binding/engine_types.hpp"

extern "C" {

using godot_bool = bool;
using godot_int = std::int32_t;
using godot_real = float;

struct godot_api_version {
    std::uint32_t major;
    std::uint32_t minor;
};

// The header every API table starts with; tables of one type are chained
// through `next` in rising version.
struct godot_api_header {
    std::uint32_t type;
    godot_api_version version;
    const godot_api_header* next;
};

// The first core table also lists the first table of every extension type.
struct godot_core_api_header {
    godot_api_header header;
    std::uint32_t num_extensions;
    const godot_api_header* const* extensions;
};

struct godot_gdnative_init_options {
    godot_bool in_editor;
    std::uint64_t core_api_hash;
    std::uint64_t editor_api_hash;
    std::uint64_t no_api_hash;
    void (*report_version_mismatch)(const godot_object* library, const char* what,
                                    godot_api_version want, godot_api_version have);
    void (*report_loading_error)(const godot_object* library, const char* what);
    godot_object* gd_native_library;
    const godot_core_api_header* api_struct;
    const godot_string* active_library_path;
};

struct godot_gdnative_terminate_options {
    godot_bool in_editor;
};

struct godot_instance_create_func {
    void* (*create)(godot_object* owner, void* method_data);
    void* method_data;
    void (*free_func)(void*);
};

struct godot_instance_destroy_func {
    void (*destroy)(godot_object* owner, void* method_data, void* user_data);
    void* method_data;
    void (*free_func)(void*);
};

struct godot_method_attributes {
    int rpc_type;
};

struct godot_instance_method {
    godot_variant (*method)(godot_object* owner, void* method_data, void* user_data, int argc,
                            godot_variant** argv);
    void* method_data;
    void (*free_func)(void*);
};

struct godot_property_attributes {
    int rset_type;
    int type;
    int hint;
    godot_string hint_string;
    int usage;
    godot_variant default_value;
};

struct godot_property_set_func {
    void (*set_func)(godot_object* owner, void* method_data, void* user_data, godot_variant* value);
    void* method_data;
    void (*free_func)(void*);
};

struct godot_property_get_func {
    godot_variant (*get_func)(godot_object* owner, void* method_data, void* user_data);
    void* method_data;
    void (*free_func)(void*);
};

}  // extern "C"

static_assert(sizeof(godot_api_header) == 24 && offsetof(godot_api_header, next) == 16);
static_assert(offsetof(godot_core_api_header, num_extensions) == 24);
static_assert(offsetof(godot_core_api_header, extensions) == 32);
static_assert(offsetof(godot_gdnative_init_options, report_version_mismatch) == 32);
static_assert(offsetof(godot_gdnative_init_options, gd_native_library) == 48);
static_assert(offsetof(godot_gdnative_init_options, active_library_path) == 64);
static_assert(offsetof(godot_property_attributes, hint_string) == 12);
static_assert(offsetof(godot_property_attributes, usage) == 20);
static_assert(offsetof(godot_property_attributes, default_value) == 24);
static_assert(sizeof(godot_property_attributes) == 48);

namespace qx::binding {

// Engine API types and the value types the library tells apart.
enum ApiType : std::uint32_t {
    api_core = 0,
    api_nativescript = 1,
    api_pluginscript = 2,
    api_android = 3,
    api_arvr = 4,
    api_videodecoder = 5,
    api_net = 6,
};

enum VariantType : int {
    type_nil = 0,
    type_bool = 1,
    type_int = 2,
    type_real = 3,
    type_string = 4,
    type_vector2 = 5,
    type_object = 17,
    type_dictionary = 18,
    type_count = 27,
};

// The engine functions the library calls, taken from the bound tables.
struct Api {
    // Variants.
    void (*variant_new_nil)(godot_variant*);
    void (*variant_new_bool)(godot_variant*, godot_bool);
    void (*variant_new_int)(godot_variant*, std::int64_t);
    void (*variant_new_string)(godot_variant*, const godot_string*);
    void (*variant_new_vector2)(godot_variant*, const godot_vector2*);
    void (*variant_new_dictionary)(godot_variant*, const godot_dictionary*);
    void (*variant_new_copy)(godot_variant*, const godot_variant*);
    int (*variant_get_type)(const godot_variant*);
    godot_bool (*variant_as_bool)(const godot_variant*);
    std::int64_t (*variant_as_int)(const godot_variant*);
    godot_string (*variant_as_string)(const godot_variant*);
    godot_object* (*variant_as_object)(const godot_variant*);
    godot_bool (*variant_operator_equal)(const godot_variant*, const godot_variant*);
    godot_bool (*variant_operator_less)(const godot_variant*, const godot_variant*);
    void (*variant_destroy)(godot_variant*);

    // Strings.
    void (*string_new)(godot_string*);
    const wchar_t* (*string_wide_str)(const godot_string*);
    godot_int (*string_length)(const godot_string*);
    godot_char_string (*string_utf8)(const godot_string*);
    godot_string (*string_chars_to_utf8_with_len)(const char*, godot_int);
    void (*string_destroy)(godot_string*);
    godot_int (*char_string_length)(const godot_char_string*);
    const char* (*char_string_get_data)(const godot_char_string*);
    void (*char_string_destroy)(godot_char_string*);

    // Vector2 and dictionaries.
    void (*vector2_new)(godot_vector2*, godot_real, godot_real);
    void (*dictionary_new)(godot_dictionary*);
    void (*dictionary_set)(godot_dictionary*, const godot_variant*, const godot_variant*);
    godot_variant (*dictionary_get)(const godot_dictionary*, const godot_variant*);
    godot_bool (*dictionary_has)(const godot_dictionary*, const godot_variant*);
    void (*dictionary_destroy)(godot_dictionary*);

    // Objects and engine methods.
    void (*object_destroy)(godot_object*);
    godot_object* (*global_get_singleton)(char*);
    godot_method_bind* (*method_bind_get_method)(const char*, const char*);
    void (*method_bind_ptrcall)(godot_method_bind*, godot_object*, const void**, void*);

    // The engine log.
    void (*print_error)(const char*, const char*, const char*, int);
    void (*print_warning)(const char*, const char*, const char*, int);

    // NativeScript.
    void (*nativescript_register_class)(void*, const char*, const char*, godot_instance_create_func,
                                        godot_instance_destroy_func);
    void (*nativescript_register_tool_class)(void*, const char*, const char*,
                                             godot_instance_create_func,
                                             godot_instance_destroy_func);
    void (*nativescript_register_method)(void*, const char*, const char*, godot_method_attributes,
                                         godot_instance_method);
    void (*nativescript_register_property)(void*, const char*, const char*,
                                           godot_property_attributes*, godot_property_set_func,
                                           godot_property_get_func);
    void* (*nativescript_get_userdata)(godot_object*);
    void (*nativescript_set_type_tag)(void*, const char*, const void*);
    const void* (*nativescript_get_type_tag)(const godot_object*);
};

// Engine methods looked up once the tables are bound.
struct MethodBinds {
    godot_method_bind* object_get_class;
    godot_method_bind* object_is_class;
    godot_method_bind* reference_reference;
    godot_method_bind* reference_unreference;
    godot_method_bind* reference_init_ref;
    godot_method_bind* native_script_set_class_name;
    godot_method_bind* native_script_set_library;
};

// Filled by bind(), cleared by unbind(). Read only while bound. Hidden like
// every symbol of the library but its entry points; said on the declaration
// as well, so that each use reaches them directly, not through the global
// offset table.
extern Api api __attribute__((visibility("hidden")));
extern MethodBinds method_binds __attribute__((visibility("hidden")));

// Whether the tables are bound: set by bind(), cleared by unbind(). Every
// callback of a registered class reads it first, hence inline.
extern bool api_bound __attribute__((visibility("hidden")));
inline bool is_bound() noexcept { return api_bound; }

// What a callback that gives the engine a value hands back while unbound: a
// nil made by the last binding (before a first binding no class exists whose
// callbacks could ask). A nil holds no engine memory, so its bytes may be
// handed over any number of times, with no engine function to call.
godot_variant unbound_nil() noexcept;

// Binds every table the library needs from the engine's options. On failure
// the engine is told through the options' report callbacks (those it gave)
// and the API stays unbound.
bool bind(const godot_gdnative_init_options& options) noexcept;

// Releases everything the binding layer keeps and marks the API unbound.
void unbind() noexcept;

// The engine string "Reference", made once while bound.
const godot_string& reference_class_text() noexcept;

// Whether an engine object is an instance of the engine class "Reference".
bool is_reference(godot_object* object) noexcept;

}  // namespace qx::binding
