// Method tables and the one guarded road every engine call of a method takes.
//
// A class lists its methods as a constexpr tuple of rows:
//
//     inline constexpr auto qx_object_methods = binding::methods(
//         binding::method<&QxObject::apply_force>("apply_force", 139, "x", "y"), ...);
//
// Each row names the member function, the engine-visible name, the source
// line its reports carry and the parameter names. Access follows from the
// member function: a const one takes shared access to the instance, any
// other exclusive access. The class's file text and name come from the
// class itself (T::file_text, T::class_name).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "binding/api.hpp"
#include "binding/args.hpp"
#include "binding/guard.hpp"
#include "binding/instance.hpp"
#include "binding/registry.hpp"
#include "binding/report.hpp"
#include "binding/values.hpp"
#include "fixedpoint/decimal.hpp"
#include "fixedpoint/failure.hpp"
#include "fixedpoint/fixed_num.hpp"

namespace qx::binding {

template <typename F>
struct MethodTraits;

template <typename C, typename R, typename... P>
struct MethodTraits<R (C::*)(P...) const> {
    using Class = C;
    using Result = R;
    using Reader = ArgReader<P...>;
    static constexpr Access access = Access::shared;
    static constexpr std::size_t arity = sizeof...(P);
};

template <typename C, typename R, typename... P>
struct MethodTraits<R (C::*)(P...) const noexcept> : MethodTraits<R (C::*)(P...) const> {};

template <typename C, typename R, typename... P>
struct MethodTraits<R (C::*)(P...)> {
    using Class = C;
    using Result = R;
    using Reader = ArgReader<P...>;
    static constexpr Access access = Access::exclusive;
    static constexpr std::size_t arity = sizeof...(P);
};

template <typename C, typename R, typename... P>
struct MethodTraits<R (C::*)(P...) noexcept> : MethodTraits<R (C::*)(P...)> {};

template <auto F, std::size_t N>
struct MethodRow {
    static constexpr auto function = F;
    const char* name;
    std::uint32_t line;
    std::array<const char*, N> params;
};

template <auto F, typename... Names>
constexpr auto method(const char* name, std::uint32_t line, Names... params) {
    static_assert(sizeof...(Names) == MethodTraits<decltype(F)>::arity,
                  "one name for each parameter");
    return MethodRow<F, sizeof...(Names)>{name, line, {params...}};
}

template <typename... Rows>
constexpr auto methods(Rows... rows) {
    return std::tuple<Rows...>{rows...};
}

// For code that walks a table without calling it (the class reference's
// check): what the engine sees of a row beside its name and parameter names,
// both derived from the member function's own types.
template <typename Row>
using RowTraits = MethodTraits<std::remove_cv_t<decltype(Row::function)>>;

// The kind of each parameter, in parameter order.
template <typename Row>
constexpr auto param_kinds_of(const Row& /*row*/) {
    return RowTraits<Row>::Reader::kinds;
}

// Engine values of the results a body may give. Each goes through a Variant
// and is handed over with release(); any result type beyond these has its
// engine form beside its type, found by argument-dependent lookup:
// Variant to_variant(const R&).
inline godot_variant nil_variant() noexcept { return Variant().release(); }
inline Variant to_variant(std::int32_t value) noexcept { return Variant::from_int(value); }
inline Variant to_variant(bool value) noexcept { return Variant::from_bool(value); }
inline Variant to_variant(FixedNum value) { return Variant::from_text(print(value).view()); }

// The texts of the call road.
inline constexpr const char* refused_hint_text =
    "see the binding layer's notes on per-instance data (instance cells) for more information";

std::string missing_data_text(std::string_view class_name);
std::string missing_object_text(std::string_view class_name);
std::string refused_call_text(const AccessError& error);

template <typename T>
std::string name_of_class() {
    return registered_name(typeid(T), T::class_name);
}

// A method site, made only when a report needs it: the function text is
// "<Class> :: <method>", written into a buffer on the stack.
class MethodSite {
public:
    MethodSite(const char* class_name, const char* method, const char* file,
               std::uint32_t line) noexcept {
        std::snprintf(function_, sizeof function_, "%s :: %s", class_name, method);
        site_ = {file, function_, line};
    }
    MethodSite(const MethodSite&) = delete;
    MethodSite& operator=(const MethodSite&) = delete;
    const Site& get() const noexcept { return site_; }

private:
    char function_[160];
    Site site_;
};

// The entry point the engine calls for row I of a method table.
template <const auto& Table, std::size_t I>
godot_variant method_entry(godot_object* object, void* /*method_data*/, void* data, int argc,
                           godot_variant** argv) noexcept {
    static constexpr const auto& row = std::get<I>(Table);
    using Row = std::remove_cvref_t<decltype(row)>;
    using Traits = MethodTraits<std::remove_cv_t<decltype(Row::function)>>;
    using T = typename Traits::Class;
    using Result = typename Traits::Result;

    if (!is_bound()) return unbound_nil();
    try {
        if (data == nullptr) {
            print_error(default_site, missing_data_text(name_of_class<T>()));
            return nil_variant();
        }
        if (object == nullptr) {
            print_error(default_site, missing_object_text(name_of_class<T>()));
            return nil_variant();
        }
    } catch (...) {
        return nil_variant();
    }

    return guarded(
        [&] {
            const CellShare<T> share(static_cast<InstanceCell<T>*>(data));
            typename Traits::Reader args;
            if (!args.read(argc, argv)) {
                const MethodSite site(T::class_name, row.name, T::file_text, row.line);
                args.report_faults(site.get(), row.params);
                return nil_variant();
            }
            if (args.has_surplus()) {
                const MethodSite site(T::class_name, row.name, T::file_text, row.line);
                args.report_surplus(site.get());
                return nil_variant();
            }
            return with_access<Traits::access>(
                share,
                [](const AccessError& refusal) {
                    const Site site{T::file_text, unset_text, row.line};
                    print_error(site, refused_call_text(refusal));
                    print_error(site, refused_hint_text);
                    return nil_variant();
                },
                [&](auto& value) {
                    if constexpr (std::is_void_v<Result>) {
                        args.apply([&](auto&&... a) { (value.*Row::function)(a...); });
                        // nil_variant() written out: GCC would keep it a call here.
                        return Variant().release();
                    } else {
                        return to_variant(args.apply([&](auto&&... a) -> Result {
                                   return (value.*Row::function)(a...);
                               }))
                            .release();
                    }
                });
        },
        nil_variant);
}

}  // namespace qx::binding
