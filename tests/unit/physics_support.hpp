// Helpers shared by the point and object-state unit tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string_view>

#include "fixedpoint/failure.hpp"
#include "fixedpoint/fixed_num.hpp"
#include "src/point/point.hpp"

namespace qx {

inline void PrintTo(FixedNum v, std::ostream* os) { *os << "raw " << v.raw(); }
inline void PrintTo(const Point& p, std::ostream* os) {
    *os << "(raw " << p.x.raw() << ", raw " << p.y.raw() << ")";
}

namespace test {

inline FixedNum raw(std::int64_t r) { return FixedNum::from_raw(r); }
inline FixedNum whole(std::int32_t n) { return FixedNum::from_int(n); }
inline Point raw_pt(std::int64_t x, std::int64_t y) { return Point::make(raw(x), raw(y)); }
inline Point int_pt(std::int32_t x, std::int32_t y) { return Point::from_ints(x, y); }

constexpr std::int64_t one = FixedNum::one_raw;
constexpr std::int64_t raw_min = INT64_MIN;
constexpr std::int64_t raw_max = INT64_MAX;

// Runs `f`, which must fail, and hands back the failure.
template <class F>
Failure failure_of(F&& f) {
    try {
        f();
    } catch (const Failure& failure) {
        return failure;
    }
    ADD_FAILURE() << "expected a failure";
    return Failure("<none>", Location{"", 0, 0});
}

inline ::testing::AssertionResult at(const Failure& f, std::string_view file, std::uint32_t line,
                                     std::uint32_t column) {
    const Location& w = f.where();
    if (std::string_view(w.file) == file && w.line == line && w.column == column) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "reported at " << w.file << ":" << w.line << ":" << w.column;
}

}  // namespace test
}  // namespace qx
