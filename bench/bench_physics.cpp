// Point and ObjectState operations beside the same steps on doubles with
// <cmath>: the length and the unit vector of a point, and one physics step
// of a body in the air.
#include <benchmark/benchmark.h>

#include <cmath>

#include "fixedpoint/decimal.hpp"
#include "src/obj/object_state.hpp"
#include "src/point/point.hpp"

namespace {

using qx::FixedNum;
using qx::ObjectState;
using qx::Point;

FixedNum number(const char* text) { return qx::parse(std::string_view(text)).value; }

void point_length(benchmark::State& state) {
    Point p = Point::make(number("3.5"), number("-4.25"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(p.length());
    }
}
BENCHMARK(point_length);

void double_length(benchmark::State& state) {
    double x = 3.5, y = -4.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(std::sqrt(x * x + y * y));
    }
}
BENCHMARK(double_length);

void point_normalized(benchmark::State& state) {
    Point p = Point::make(number("3.5"), number("-4.25"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(p.normalized());
    }
}
BENCHMARK(point_normalized);

void double_normalized(benchmark::State& state) {
    double x = 3.5, y = -4.25;
    for (auto _ : state) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        const double len = std::sqrt(x * x + y * y);
        double nx = len > 0 ? x / len : 0, ny = len > 0 ? y / len : 0;
        benchmark::DoNotOptimize(nx);
        benchmark::DoNotOptimize(ny);
    }
}
BENCHMARK(double_normalized);

// A body in the air with a force waiting: every step adds the force, limits
// the speeds, moves and refreshes grounded. The state is put back each time
// so that every step does the same work.
ObjectState flying() {
    ObjectState s = ObjectState::make();
    s.grounded = false;
    s.position = Point::make(number("10"), number("-500"));
    s.velocity = Point::make(number("1.5"), number("-2.25"));
    s.force = Point::make(number("0.75"), number("0.5"));
    s.max_air_speed = number("6");
    s.max_fall_speed = number("12");
    return s;
}

void state_apply_forces(benchmark::State& state) {
    const ObjectState start = flying();
    ObjectState s = start;
    for (auto _ : state) {
        s = start;
        benchmark::DoNotOptimize(s);
        s.apply_forces();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(state_apply_forces);

struct DoubleBody {
    bool grounded = false;
    double px = 10, py = -500, vx = 1.5, vy = -2.25, fx = 0.75, fy = 0.5;
    double max_ground_speed = 1, max_air_speed = 6, max_fall_speed = 12;

    void apply_forces() {
        vx += fx;
        vy += fy;
        if (grounded) {
            if (std::abs(vx) > max_ground_speed) vx = std::copysign(max_ground_speed, vx);
        } else {
            if (std::abs(vx) > max_air_speed) vx = std::copysign(max_air_speed, vx);
            if (vy > max_fall_speed) vy = max_fall_speed;
        }
        px += vx;
        py += vy;
        if (py >= 0) py = 0;
        grounded = py >= 0;
        if (grounded && vy > 0) vy = 0;
        fx = 0;
        fy = 0;
    }
};

void double_apply_forces(benchmark::State& state) {
    const DoubleBody start;
    DoubleBody s = start;
    for (auto _ : state) {
        s = start;
        benchmark::DoNotOptimize(s);
        s.apply_forces();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(double_apply_forces);

}  // namespace
