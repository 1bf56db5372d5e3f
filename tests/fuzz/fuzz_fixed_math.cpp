// Every FixedMath body over random texts: each call gives a result or ends
// with one of the failures the toolbox documents (a parse error's words,
// the unwrap text naming a parse error's kind, an arithmetic failure, or a
// number's text followed by " overflows"). Anything else escaping a body, a
// crash or a sanitizer finding is a fault.
//
// Input: the first byte picks the method (modulo 31); the rest is split at
// '|' into one field per parameter, in order. A text parameter gets its
// field's bytes, each byte one 32-bit unit as the engine's strings hold them;
// an integer parameter reads its field as a decimal integer and keeps the
// low 32 bits, as the engine's integers reach an i32 parameter.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fixedpoint/decimal.hpp"
#include "fixedpoint/failure.hpp"
#include "src/utils/fixed_math.hpp"

namespace {

using qx::FixedMath;

struct Fields {
    std::vector<std::string_view> items;
    std::size_t next = 0;

    std::string_view take() { return next < items.size() ? items[next++] : std::string_view{}; }
};

// A number's text as the print writes it.
bool printed_form(std::string_view t) {
    const qx::ParseResult r = qx::parse(t);
    return r.ok && qx::print(r.value) == t;
}

std::vector<std::string> unwrap_texts() {
    std::vector<std::string> out;
    for (std::string_view bad : {"x", "", "1..2", "281474976710656"}) {
        try {
            qx::parse_unwrap(bad, qx::Location::here());
        } catch (const qx::Failure& f) {
            out.emplace_back(f.message());
        }
    }
    return out;
}

bool documented(std::string_view message) {
    static constexpr std::array<std::string_view, 9> fixed = {
        "invalid digit found in string",
        "string has no digits",
        "more than one decimal point found in string",
        "overflow",
        "attempt to add with overflow",
        "attempt to subtract with overflow",
        "attempt to negate with overflow",
        "attempt to multiply with overflow",
        "attempt to divide by zero",
    };
    for (std::string_view m : fixed) {
        if (message == m) return true;
    }
    static const std::vector<std::string> unwrapped = unwrap_texts();
    for (const std::string& m : unwrapped) {
        if (message == m) return true;
    }
    constexpr std::string_view overflows = " overflows";
    if (message.size() > overflows.size() && message.ends_with(overflows)) {
        return printed_form(message.substr(0, message.size() - overflows.size()));
    }
    return false;
}

template <typename P>
struct Arg;

template <>
struct Arg<std::wstring_view> {
    std::wstring held;
    explicit Arg(Fields& fields) {
        for (unsigned char c : fields.take()) held.push_back(static_cast<wchar_t>(c));
    }
    std::wstring_view get() const { return held; }
};

template <>
struct Arg<std::int32_t> {
    std::int32_t held;
    explicit Arg(Fields& fields) {
        const std::string field(fields.take());
        const long long n = std::strtoll(field.c_str(), nullptr, 10);
        held = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    }
    std::int32_t get() const { return held; }
};

// Reads one field per parameter, in parameter order, then calls the body.
template <typename R, typename... P>
void run(R (FixedMath::*body)(P...) const, Fields& fields) {
    // Braced: the arguments are taken from the fields left to right.
    std::tuple<Arg<P>...> args{Arg<P>(fields)...};
    const FixedMath math{};
    std::apply([&](const auto&... a) { (void)(math.*body)(a.get()...); }, args);
}

template <auto... Bodies>
struct Table {
    static constexpr std::size_t size = sizeof...(Bodies);
    static void call(std::size_t index, Fields& fields) {
        std::size_t i = 0;
        ((i++ == index ? run(Bodies, fields) : void()), ...);
    }
};

using Methods =
    Table<&FixedMath::add, &FixedMath::sub, &FixedMath::div, &FixedMath::mul,
          &FixedMath::normalized_vec, &FixedMath::normalized_vec_times, &FixedMath::vec_mul,
          &FixedMath::vec_div, &FixedMath::vec_len, &FixedMath::vec_to_angle,
          &FixedMath::angle_to_vec, &FixedMath::rotate_vec, &FixedMath::vec_dist,
          &FixedMath::deg2rad, &FixedMath::vec_add, &FixedMath::vec_sub, &FixedMath::vec_round,
          &FixedMath::lerp_int, &FixedMath::lerp_string, &FixedMath::get_x_intercept,
          &FixedMath::lt, &FixedMath::gt, &FixedMath::ge, &FixedMath::le, &FixedMath::eq,
          &FixedMath::powu, &FixedMath::vec_scale, &FixedMath::int_map, &FixedMath::floor,
          &FixedMath::round, &FixedMath::ceil>;
static_assert(Methods::size == 31);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t method = data[0] % Methods::size;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    Fields fields;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == '|') {
            fields.items.push_back(rest.substr(begin, i - begin));
            begin = i + 1;
        }
    }

    try {
        Methods::call(method, fields);
    } catch (const qx::Failure& failure) {
        if (!documented(failure.message())) {
            std::fprintf(stderr, "fuzz_fixed_math: method #%zu failed with \"%s\"\n", method,
                         failure.what());
            std::abort();
        }
    }
    // Any other exception escapes and ends the run as a crash.
    return 0;
}
