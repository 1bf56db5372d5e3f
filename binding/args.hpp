// Reading a method's arguments: each parameter takes the argument at its
// position, converted by its type; every missing or unconvertible argument
// becomes a fault, and reading goes on to the last parameter.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "binding/api.hpp"
#include "binding/report.hpp"
#include "binding/text.hpp"
#include "binding/values.hpp"

namespace qx::binding {

// What a parameter takes, in a script's terms: decimal text, a 32-bit
// integer, a bool, or any engine value handed over as it is (the one such
// parameter, copy_to's, wants an object). Code that walks a method table
// without calling it reads these (the class reference's check).
enum class ParamKind : std::uint8_t { text, integer, boolean, object };

// The four parameter types a method may take, keyed by the parameter's
// declared type without reference and const.
template <typename P>
struct Param;

// A String: read in place from the engine's copy of the string.
template <>
struct Param<std::wstring_view> {
    using Stored = EngineString;
    static constexpr std::string_view label = "\"String\"";
    static constexpr ParamKind kind = ParamKind::text;
    static constexpr int expected = type_string;
    static bool read(const godot_variant& value, std::optional<Stored>& out) {
        if (api.variant_get_type(&value) != type_string) return false;
        out.emplace(EngineString::of(value));
        return true;
    }
    static std::wstring_view pass(const Stored& stored) { return stored.view(); }
};

// An i32: the low 32 bits of the engine's integer.
template <>
struct Param<std::int32_t> {
    using Stored = std::int32_t;
    static constexpr std::string_view label = "\"i32\"";
    static constexpr ParamKind kind = ParamKind::integer;
    static constexpr int expected = type_int;
    static bool read(const godot_variant& value, std::optional<Stored>& out) {
        if (api.variant_get_type(&value) != type_int) return false;
        const auto bits = static_cast<std::uint64_t>(api.variant_as_int(&value));
        out.emplace(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
        return true;
    }
    static std::int32_t pass(Stored stored) { return stored; }
};

template <>
struct Param<bool> {
    using Stored = bool;
    static constexpr std::string_view label = "\"bool\"";
    static constexpr ParamKind kind = ParamKind::boolean;
    static constexpr int expected = type_bool;
    static bool read(const godot_variant& value, std::optional<Stored>& out) {
        if (api.variant_get_type(&value) != type_bool) return false;
        out.emplace(api.variant_as_bool(&value));
        return true;
    }
    static bool pass(Stored stored) { return stored; }
};

// Any engine value: an owned copy.
template <>
struct Param<Variant> {
    using Stored = Variant;
    static constexpr std::string_view label = "\"Variant\"";
    static constexpr ParamKind kind = ParamKind::object;
    static constexpr int expected = type_nil;
    static bool read(const godot_variant& value, std::optional<Stored>& out) {
        out.emplace(Variant::copy_of(value));
        return true;
    }
    static const Variant& pass(const Stored& stored) { return stored; }
};

template <typename P>
using ParamOf = Param<std::remove_cvref_t<P>>;

// Fault texts.
std::string missing_text(std::string_view name, std::size_t position);
std::string unconvertible_text(std::string_view name, std::size_t position,
                               const godot_variant& value, std::string_view label,
                               int expected_type);
// The arguments from `first` on; at least one.
std::string surplus_text(godot_variant** argv, std::size_t first, std::size_t count);

// The arguments of one call, by parameter. Holds what it converted until the
// call ends; nothing here touches the heap unless a fault is reported.
template <typename... P>
class ArgReader {
public:
    static constexpr std::size_t arity = sizeof...(P);
    static constexpr std::array<ParamKind, arity> kinds{ParamOf<P>::kind...};

    // Reads every parameter; true when each one has its value.
    bool read(int argc, godot_variant** argv) {
        argc_ = argc < 0 ? 0 : static_cast<std::size_t>(argc);
        argv_ = argv;
        read_each(std::index_sequence_for<P...>{});
        for (Fault f : faults_) {
            if (f != Fault::none) return false;
        }
        return true;
    }

    bool has_surplus() const { return argc_ > arity; }

    // One error print per fault, in parameter order.
    void report_faults(const Site& site, const std::array<const char*, arity>& names) const {
        for (std::size_t i = 0; i < arity; ++i) {
            const std::size_t position = i < argc_ ? i : argc_;
            if (faults_[i] == Fault::missing) {
                print_error(site, missing_text(names[i], position));
            } else if (faults_[i] == Fault::unconvertible) {
                print_error(site, unconvertible_text(names[i], position, *argv_[i], labels[i],
                                                     expected[i]));
            }
        }
    }

    void report_surplus(const Site& site) const {
        print_error(site, surplus_text(argv_, arity, argc_ - arity));
    }

    // Calls f with the converted values in parameter order.
    template <typename F>
    decltype(auto) apply(F&& f) const {
        return apply_each(std::forward<F>(f), std::index_sequence_for<P...>{});
    }

private:
    enum class Fault : std::uint8_t { none, missing, unconvertible };

    static constexpr std::array<std::string_view, arity> labels{ParamOf<P>::label...};
    static constexpr std::array<int, arity> expected{ParamOf<P>::expected...};

    template <std::size_t... I>
    void read_each(std::index_sequence<I...>) {
        (read_one<I>(), ...);
    }

    template <std::size_t I>
    void read_one() {
        using Type = ParamOf<std::tuple_element_t<I, std::tuple<P...>>>;
        if (I >= argc_) {
            faults_[I] = Fault::missing;
        } else if (!Type::read(*argv_[I], std::get<I>(values_))) {
            faults_[I] = Fault::unconvertible;
        }
    }

    template <typename F, std::size_t... I>
    decltype(auto) apply_each(F&& f, std::index_sequence<I...>) const {
        return std::forward<F>(f)(
            ParamOf<std::tuple_element_t<I, std::tuple<P...>>>::pass(*std::get<I>(values_))...);
    }

    std::tuple<std::optional<typename ParamOf<P>::Stored>...> values_;
    std::array<Fault, arity> faults_{};
    std::size_t argc_ = 0;
    godot_variant** argv_ = nullptr;
};

}  // namespace qx::binding
