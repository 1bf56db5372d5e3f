// FixedNum operations beside their double counterparts: parse and print
// against std::from_chars / shortest std::to_chars, arithmetic against double
// arithmetic, roots and trigonometry against <cmath>. The powu runs with a
// count of 2^64 - 1 (a negative script exponent) show the shortcuts finish.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "fixedpoint/decimal.hpp"
#include "fixedpoint/failure.hpp"
#include "fixedpoint/fixed_num.hpp"
#include "fixedpoint/trig.hpp"

namespace {

using qx::FixedNum;

constexpr std::uint64_t huge_count = std::numeric_limits<std::uint64_t>::max();

// Takes the value field straight from the parse result, so the texts given here need to be valid
// numbers.
FixedNum must_parse(std::string_view text) { return qx::parse(text).value; }

void powu_huge(benchmark::State& state, std::string_view base) {
    FixedNum x = must_parse(base);
    for (auto _ : state) {
        // Makes the compiler assume x may have changed, so the call below can't be folded to a
        // constant or moved out of the loop. The other loops here rely on the same step.
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(FixedNum::powu(x, huge_count));
    }
}
BENCHMARK_CAPTURE(powu_huge, base_0_99999, std::string_view("0.99999"));
BENCHMARK_CAPTURE(powu_huge, base_1, std::string_view("1"));
BENCHMARK_CAPTURE(powu_huge, base_minus_1, std::string_view("-1"));
BENCHMARK_CAPTURE(powu_huge, base_0_5, std::string_view("0.5"));

void pow_double_huge(benchmark::State& state) {
    double x = 0.99999;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        // Doubles just below 2^64 lie 2048 apart, so this exponent rounds to 2^64. With a positive
        // base its parity has no effect, and the result underflows to 0.
        benchmark::DoNotOptimize(std::pow(x, 18446744073709551615.0));
    }
}
BENCHMARK(pow_double_huge);

// The largest value fails at the phase shift; the largest that does not
// fail runs the wrap on the farthest angle.
void cos_max(benchmark::State& state) {
    FixedNum x = FixedNum::max();
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        // The catch sits inside the loop so that each pass pays for its own throw and the run goes
        // on. Reading the message size keeps the handler's work observable.
        try {
            benchmark::DoNotOptimize(qx::cos(x));
        } catch (const qx::Failure& e) {
            benchmark::DoNotOptimize(e.message().size());
        }
    }
}
BENCHMARK(cos_max);

void cos_largest_that_fits(benchmark::State& state) {
    // This is 2^63 - 1 - 102943, where 102943 is pi/2 * 65536 with the fraction cut off. Adding
    // that quarter turn lands exactly on the largest raw value, and one raw step more would
    // overflow, hence no try here.
    FixedNum x = FixedNum::from_raw(9223372036854672864);
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(qx::cos(x));
    }
}
BENCHMARK(cos_largest_that_fits);

void cos_double_max(benchmark::State& state) {
    // Doubles just below 2^47 are 1/64 apart, so this literal rounds to 2^47 = 140737488355328
    // exactly.
    double x = 140737488355327.99998;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(std::cos(x));
    }
}
BENCHMARK(cos_double_max);

constexpr std::string_view short_text = "3.14159";
// With 65536 raw steps per unit, these digits lie just past the midpoint between the two lowest
// raw values, -2^63 and -2^63 + 1. The tail 123456789 is what carries them past the tie.
constexpr std::string_view long_text = "-140737488355327.99999237060546875123456789";

void parse_fixed(benchmark::State& state, std::string_view text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(qx::parse(text));
    }
}
// The macro only turns the case name into text, which is why the keywords short and long can serve
// as names.
BENCHMARK_CAPTURE(parse_fixed, short, short_text);
BENCHMARK_CAPTURE(parse_fixed, long, long_text);

void parse_double(benchmark::State& state, std::string_view text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        // from_chars leaves v untouched when it fails, so v gets a defined value on every pass.
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK_CAPTURE(parse_double, short, short_text);
BENCHMARK_CAPTURE(parse_double, long, long_text);

// Printing the longest text (the value nearest the bottom of the range) and
// a short one, beside the shortest double text of the same numbers.
void print_fixed(benchmark::State& state, std::int64_t raw) {
    FixedNum x = FixedNum::from_raw(raw);
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(qx::print(x));
    }
}
BENCHMARK_CAPTURE(print_fixed, long, -9223372036854775807);
BENCHMARK_CAPTURE(print_fixed, short, 205887);  // 3.14159

void print_double(benchmark::State& state, double x) {
    // The shortest text of a double takes at most 24 characters, so 32 are enough. to_chars writes
    // no terminating zero; r.ptr marks the end.
    char buffer[32];
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
        benchmark::DoNotOptimize(r.ptr);
        // r.ptr points into buffer, so once it has escaped, this makes the written characters
        // count as read. Without the pair the stores could be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(print_double, long, -140737488355327.99998);
BENCHMARK_CAPTURE(print_double, short, 3.14159);

// Binary and unary operations on values that keep every step in range.
template <typename Op>
void fixed_binary(benchmark::State& state, Op op) {
    // The product is about -38785 and the quotient about -3929.8, both far inside the range.
    FixedNum a = must_parse("12345.6789"), b = must_parse("-3.14159");
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(op(a, b));
    }
}
template <typename Op>
void double_binary(benchmark::State& state, Op op) {
    double a = 12345.6789, b = -3.14159;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(op(a, b));
    }
}
BENCHMARK_CAPTURE(fixed_binary, mul, [](FixedNum a, FixedNum b) { return a * b; });
BENCHMARK_CAPTURE(double_binary, mul, [](double a, double b) { return a * b; });
BENCHMARK_CAPTURE(fixed_binary, div, [](FixedNum a, FixedNum b) { return a / b; });
BENCHMARK_CAPTURE(double_binary, div, [](double a, double b) { return a / b; });
// The operands are swapped: y is -3.14159 and x is 12345.6789, giving a small angle of about
// -0.00025 radians, or some 17 raw steps.
BENCHMARK_CAPTURE(fixed_binary, atan2, [](FixedNum a, FixedNum b) { return qx::atan2(b, a); });
BENCHMARK_CAPTURE(double_binary, atan2, [](double a, double b) { return std::atan2(b, a); });

template <typename Op>
void fixed_unary(benchmark::State& state, std::string_view text, Op op) {
    FixedNum x = must_parse(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(op(x));
    }
}
template <typename Op>
void double_unary(benchmark::State& state, double x, Op op) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(op(x));
    }
}
BENCHMARK_CAPTURE(fixed_unary, sqrt, "12345.6789", [](FixedNum x) { return qx::sqrt(x); });
BENCHMARK_CAPTURE(double_unary, sqrt, 12345.6789, [](double x) { return std::sqrt(x); });
BENCHMARK_CAPTURE(fixed_unary, sin, "1.234", [](FixedNum x) { return qx::sin(x); });
BENCHMARK_CAPTURE(double_unary, sin, 1.234, [](double x) { return std::sin(x); });
// 1000.5 radians is about 159.2 full turns, so the angle has to be reduced first, whereas the
// 1.234 given to sin already lies in the first quarter turn.
BENCHMARK_CAPTURE(fixed_unary, cos, "1000.5", [](FixedNum x) { return qx::cos(x); });
BENCHMARK_CAPTURE(double_unary, cos, 1000.5, [](double x) { return std::cos(x); });

}  // namespace
