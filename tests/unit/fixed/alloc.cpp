// The number operations never touch the heap when they succeed: this binary
// counts every allocation through a replaced global operator new.
#include <atomic>
#include <cstdlib>
#include <new>

#include "fixedpoint/trig.hpp"
#include "tests/unit/support.hpp"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replacement pair is malloc and free; GCC's check of matching new and
// delete does not see the replaced operator new under the sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace qx::test {
namespace {

TEST(FixedAlloc, SuccessfulOperationsDoNotAllocate) {
    const std::string long_text = "-" + std::string(3000, '0') + "12.5" + std::string(3000, '7');
    const std::wstring wide_text = L"-140737488355327.499993";
    long before = allocations.load();
    FixedNum sum = FixedNum::zero();
    for (int i = 0; i < 100; ++i) {
        FixedNum a = parse(std::string_view(long_text)).value;
        FixedNum b = parse_own(std::wstring_view(wide_text), Location::here());
        FixedNum c = parse_unwrap(std::string_view("3.14159"), Location::here());
        sum += a * c / (b / FixedNum::from_int(1000000000));
        sum += qx::sqrt(c) + qx::sin(c) + qx::cos(b) + qx::atan2(a, c) + wrap_phase(b);
        sum += FixedNum::powu(parse(std::string_view("0.99999")).value, ~std::uint64_t{0});
        sum += FixedNum::sign(b) + c.round() + c.ceil() + c.floor() + (-c).abs();
        sum += FixedNum::from_int(c.to_i32(Location::here()));
        (void)print(sum).size();
    }
    EXPECT_EQ(allocations.load(), before);
}

}  // namespace
}  // namespace qx::test
