// Registering a script class with the engine: the class builder, the create
// and destroy callbacks, the type tag, and property access.
//
// A class T registered through add_class<T> supplies:
//   static constexpr const char* class_name;  // the engine-visible name
//   static constexpr const char* file_text;   // the file its method sites name
//   static T create(godot_object* owner);     // the constructor
//   static void register_properties(ClassBuilder<T>&);
//   static void register_methods(ClassBuilder<T>&);
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>

#include "binding/api.hpp"
#include "binding/guard.hpp"
#include "binding/instance.hpp"
#include "binding/method.hpp"
#include "binding/registry.hpp"
#include "binding/report.hpp"
#include "binding/text.hpp"
#include "binding/values.hpp"

namespace qx::binding {

// The value that identifies class T's scripts in the engine; one distinct
// address per class, the same for the whole run.
template <typename T>
struct TypeTag {
    static inline char tag = 0;
};

template <typename T>
const void* type_tag() noexcept {
    return &TypeTag<T>::tag;
}

// The instance cell of an engine object whose script is class T, or null
// when the object has no script of that class or no instance data.
template <typename T>
InstanceCell<T>* instance_of(godot_object* object) noexcept {
    if (object == nullptr || api.nativescript_get_type_tag(object) != type_tag<T>()) {
        return nullptr;
    }
    return static_cast<InstanceCell<T>*>(api.nativescript_get_userdata(object));
}

// Property texts.
std::string missing_owner_text(std::string_view class_name);
std::string refused_property_text(bool setter, const AccessError& error);
std::string incorrect_property_type_text(int expected_type, int given_type);

template <typename T>
class ClassBuilder {
public:
    ClassBuilder(void* handle, const char* class_name) noexcept
        : handle_(handle), class_name_(class_name) {}

    // Registers every row of a method table, in order, stateless and with
    // remote calls disabled.
    template <const auto& Table>
    void methods() const {
        register_rows<Table>(
            std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(Table)>>>{});
    }

    // An integer property read through Getter (shared access) and written
    // through Setter (exclusive access).
    template <std::int64_t (T::*Getter)() const, void (T::*Setter)(godot_object*, std::int64_t)>
    void int_property(const char* path, std::int64_t default_value) const {
        godot_property_attributes attributes{};
        attributes.rset_type = 0;
        attributes.type = type_int;
        attributes.hint = 0;
        api.string_new(&attributes.hint_string);
        attributes.usage = 7;
        api.variant_new_int(&attributes.default_value, default_value);
        const godot_property_set_func setter{&set_property<Setter>, nullptr, nullptr};
        const godot_property_get_func getter{&get_property<Getter>, nullptr, nullptr};
        api.nativescript_register_property(handle_, class_name_, path, &attributes, setter, getter);
        api.variant_destroy(&attributes.default_value);
        api.string_destroy(&attributes.hint_string);
    }

private:
    // Methods get no data of their own; the engine is handed this
    // placeholder and no release function.
    static inline char placeholder = 0;

    template <const auto& Table, std::size_t... I>
    void register_rows(std::index_sequence<I...>) const {
        (register_row<Table, I>(), ...);
    }

    template <const auto& Table, std::size_t I>
    void register_row() const {
        const godot_method_attributes attributes{0};
        const godot_instance_method entry{&method_entry<Table, I>, &placeholder, nullptr};
        api.nativescript_register_method(handle_, class_name_, std::get<I>(Table).name, attributes,
                                         entry);
    }

    // The checks before a property access; true when the call may go on.
    static bool check_instance(godot_object* owner, void* data) {
        if (data != nullptr && owner != nullptr) [[likely]] {
            return true;
        }
        report_missing(data == nullptr);
        return false;
    }

    // The accessors' reports, kept out of them so that their guard holds only
    // the road that every access takes.
    [[gnu::cold, gnu::noinline]] static void report_missing(bool data) {
        if (data) {
            print_error(binding_sites::missing_data, missing_data_text(name_of_class<T>()));
        } else {
            print_error(binding_sites::missing_owner, missing_owner_text(name_of_class<T>()));
        }
    }
    [[gnu::cold, gnu::noinline]] static void report_wrong_type(int given) {
        print_error(binding_sites::wrong_property_type,
                    incorrect_property_type_text(type_int, given));
    }
    [[gnu::cold, gnu::noinline]] static void report_refused(bool setter,
                                                            const AccessError& refusal) {
        print_error(setter ? binding_sites::setter_refused : binding_sites::getter_refused,
                    refused_property_text(setter, refusal));
    }

    template <std::int64_t (T::*Getter)() const>
    static godot_variant get_property(godot_object* owner, void*, void* data) noexcept {
        if (!is_bound()) return unbound_nil();
        return guarded(
            [&] {
                if (!check_instance(owner, data)) return nil_variant();
                const CellShare<T> share(static_cast<InstanceCell<T>*>(data));
                return with_access<Access::shared>(
                    share,
                    [](const AccessError& refusal) {
                        report_refused(false, refusal);
                        return nil_variant();
                    },
                    [](const T& value) { return Variant::from_int((value.*Getter)()).release(); });
            },
            nil_variant);
    }

    // Flattened: GCC would otherwise keep the guarded body apart, a call
    // and a frame more on every write.
    template <void (T::*Setter)(godot_object*, std::int64_t)>
    [[gnu::flatten]] static void set_property(godot_object* owner, void*, void* data,
                                              godot_variant* value) noexcept {
        if (!is_bound()) return;
        guarded(
            [&] {
                if (!check_instance(owner, data)) return;
                const int given = api.variant_get_type(value);
                if (given != type_int) {
                    report_wrong_type(given);
                    return;
                }
                const std::int64_t number = api.variant_as_int(value);
                const CellShare<T> share(static_cast<InstanceCell<T>*>(data));
                with_access<Access::exclusive>(
                    share, [](const AccessError& refusal) { report_refused(true, refusal); },
                    [&](T& instance) { (instance.*Setter)(owner, number); });
            },
            [] {});
    }

    void* handle_;
    const char* class_name_;
};

std::string null_owner_text(std::string_view class_name);
std::string incompatible_owner_text(std::string_view class_name);
std::string constructor_failed_text(std::string_view class_name);
std::string null_instance_data_text(std::string_view class_name);

// The engine calls this for every new script instance of T.
template <typename T>
void* create_instance(godot_object* owner, void* /*method_data*/) noexcept {
    if (!is_bound()) return nullptr;
    try {
        if (owner == nullptr) {
            print_error(binding_sites::null_owner, null_owner_text(name_of_class<T>()));
            return nullptr;
        }
        if (!is_reference(owner)) {
            print_error(binding_sites::incompatible_owner,
                        incompatible_owner_text(name_of_class<T>()));
            return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
    try {
        return new InstanceCell<T>(T::create(owner));
    } catch (...) {
        report_caught(Location::here());
        try {
            print_error(binding_sites::constructor_failed,
                        constructor_failed_text(name_of_class<T>()));
        } catch (...) {
        }
        return nullptr;
    }
}

// The engine calls this when a script instance of T goes away.
template <typename T>
void destroy_instance(godot_object* /*owner*/, void* /*method_data*/, void* data) noexcept {
    if (data == nullptr) {
        if (!is_bound()) return;
        try {
            print_error(binding_sites::null_instance_data,
                        null_instance_data_text(name_of_class<T>()));
        } catch (...) {
        }
        return;
    }
    // Needs no engine function, so it is done while unbound as well.
    static_cast<InstanceCell<T>*>(data)->release();
}

// Registers class T: its name, its callbacks based on "Reference", its type
// tag, then its properties and methods. Fails (qx::Failure) when T was
// registered already.
template <typename T>
void add_class(void* handle) {
    const char* name = T::class_name;
    register_class_name(typeid(T), name);
    const godot_instance_create_func create{&create_instance<T>, nullptr, nullptr};
    const godot_instance_destroy_func destroy{&destroy_instance<T>, nullptr, nullptr};
    api.nativescript_register_class(handle, name, "Reference", create, destroy);
    api.nativescript_set_type_tag(handle, name, type_tag<T>());
    ClassBuilder<T> builder(handle, name);
    T::register_properties(builder);
    T::register_methods(builder);
}

}  // namespace qx::binding
