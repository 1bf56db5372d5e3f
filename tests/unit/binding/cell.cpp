// Access rules of the per-instance cell and the class registry: the parts of
// the binding layer that need no engine.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeindex>

#include "binding/instance.hpp"
#include "binding/registry.hpp"
#include "fixedpoint/failure.hpp"

namespace qx::binding {
namespace {

// Counts how often a class value is destroyed.
struct Counted {
    // Points to the test's own counter, which must outlive the value; null marks a value that has
    // been moved from.
    int* destroyed;
    Counted(int* counter) : destroyed(counter) {}
    // Passes the counter on, so the temporaries used to fill a cell are not counted when they die
    // and only the final holder is.
    Counted(Counted&& other) noexcept : destroyed(other.destroyed) { other.destroyed = nullptr; }
    ~Counted() {
        if (destroyed != nullptr) ++*destroyed;
    }
};

struct Plain {
    int value = 0;
};

// The order matters: name_of uses these values as indexes into its list of names.
enum class Held { none, shared, exclusive };

struct AccessCase {
    Held held;
    Access wanted;
    bool granted;
};

class CellAccess : public ::testing::TestWithParam<AccessCase> {};

// A case's name: what is held, then what is wanted.
std::string name_of(const AccessCase& c) {
    constexpr const char* held[] = {"NoneHeld", "SharedHeld", "ExclusiveHeld"};
    const char* wanted = c.wanted == Access::shared ? "Shared" : "Exclusive";
    return std::string(held[static_cast<int>(c.held)]) + "_" + wanted + "Wanted";
}

void PrintTo(const AccessCase& c, std::ostream* os) { *os << name_of(c); }

TEST_P(CellAccess, GrantsOrRefusesWithoutWaiting) {
    const AccessCase c = GetParam();
    auto* cell = new InstanceCell<Plain>(Plain{});
    AccessError error{};
    // With nothing held this comes out as exclusive, but both uses of it are guarded by the same
    // test for none.
    const Access held = c.held == Held::shared ? Access::shared : Access::exclusive;
    if (c.held != Held::none) {
        ASSERT_TRUE(cell->try_access(held, error));
    }

    error = {};
    // The second request comes from the thread that holds the first, so a cell that waited instead
    // of refusing would hang here.
    EXPECT_EQ(cell->try_access(c.wanted, error), c.granted);
    if (c.granted) {
        cell->end_access(c.wanted);
    } else {
        EXPECT_EQ(error.kind, AccessError::conflict);
    }

    // Once the earlier access ends, every kind of access is granted again.
    if (c.held != Held::none) cell->end_access(held);
    // Exclusive access is the strictest request, so it also shows that no earlier access was left
    // counted.
    EXPECT_TRUE(cell->try_access(Access::exclusive, error));
    cell->end_access(Access::exclusive);
    cell->release();
}

// Three held states times two wanted kinds give all six combinations. Only shared on top of shared
// may overlap.
INSTANTIATE_TEST_SUITE_P(Rules, CellAccess,
                         ::testing::Values(AccessCase{Held::none, Access::shared, true},
                                           AccessCase{Held::none, Access::exclusive, true},
                                           AccessCase{Held::shared, Access::shared, true},
                                           AccessCase{Held::shared, Access::exclusive, false},
                                           AccessCase{Held::exclusive, Access::shared, false},
                                           AccessCase{Held::exclusive, Access::exclusive, false}),
                         [](const ::testing::TestParamInfo<AccessCase>& info) {
                             return name_of(info.param);
                         });

TEST(CellAccess, WrongThreadIsTestedFirstAndNamesBothThreads) {
    auto* cell = new InstanceCell<Plain>(Plain{});
    AccessError held{};
    ASSERT_TRUE(cell->try_access(Access::exclusive, held));  // a conflict is there too

    AccessError error{};
    // Starts as true so that the check below passes only if the other thread really stored a
    // refusal.
    bool granted = true;
    std::uint64_t other_id = 0;
    // Joining at once makes the captured locals readable without a lock: the thread has finished
    // before they are checked.
    std::thread([&] {
        granted = cell->try_access(Access::shared, error);
        other_id = current_thread_id();
    }).join();

    EXPECT_FALSE(granted);
    ASSERT_EQ(error.kind, AccessError::wrong_thread);
    EXPECT_NE(other_id, current_thread_id());
    // The expected thread is this one, which made the cell; the found one is the thread that
    // asked.
    EXPECT_EQ(error.text(), "accessing from the wrong thread, expected " +
                                thread_id_text(current_thread_id()) + " found " +
                                thread_id_text(other_id));
    cell->end_access(Access::exclusive);
    cell->release();
}

TEST(CellAccess, HoldEndsTheAccessWhenAFailureUnwinds) {
    auto* cell = new InstanceCell<Plain>(Plain{});
    AccessError error{};
    try {
        ASSERT_TRUE(cell->try_access(Access::exclusive, error));
        // Takes charge of the access granted just above. When fail() throws, its destructor is the
        // only thing that ends that access, and the exclusive request after the handler would
        // otherwise be refused.
        const AccessHold<Plain> hold(*cell, Access::exclusive);
        hold.value().value = 7;
        fail("boom");
    } catch (const Failure&) {
    }
    EXPECT_TRUE(cell->try_access(Access::exclusive, error));
    cell->end_access(Access::exclusive);
    EXPECT_EQ(cell->value().value, 7);  // what the body did before failing stays
    cell->release();
}

TEST(CellLifetime, LastShareReleasesTheValueOnAnyThread) {
    int destroyed = 0;
    auto* cell = new InstanceCell<Counted>(Counted(&destroyed));
    {
        // The share keeps the value alive past the release below. The inner scope ends it, which
        // destroys the value, so the cell must not be used after the brace.
        const CellShare<Counted> call(cell);  // a call under way
        cell->release();                      // the engine lets go first
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);

    auto* foreign = new InstanceCell<Counted>(Counted(&destroyed));
    // The cell is made here and released elsewhere: letting go, unlike access, is not bound to one
    // thread. The join makes the plain counter readable afterwards.
    std::thread([foreign] { foreign->release(); }).join();
    EXPECT_EQ(destroyed, 2);
}

struct First {};
struct Second {};

TEST(Registry, AClassIsEnteredOnce) {
    // The registry is shared by the whole process, so entries from other tests must go first, and
    // this test clears its own at the end.
    clear_registry();
    register_class_name(typeid(First), "First");
    register_class_name(typeid(Second), "Second");
    EXPECT_EQ(registered_name(typeid(First), "?"), "First");
    try {
        register_class_name(typeid(First), "Again");
        // Reached only if nothing was thrown. A plain try block is used because the failure's
        // message is checked too.
        FAIL() << "a second registration must fail";
    } catch (const Failure& failure) {
        // The text contains the type's full name, so moving or renaming the struct changes it.
        EXPECT_EQ(
            failure.message(),
            "`qx::binding::(anonymous namespace)::First` has already been registered as `First`");
    }
    // The refused attempt must leave the first name in place.
    EXPECT_EQ(registered_name(typeid(First), "?"), "First");
    clear_registry();
    // Once cleared, the type is unknown again and the caller's fallback comes back.
    EXPECT_EQ(registered_name(typeid(First), "fallback"), "fallback");
}

}  // namespace
}  // namespace qx::binding
