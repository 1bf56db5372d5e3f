// The two table checks that every FixedMath table instantiates.
#include "tests/unit/utils/support.hpp"

namespace qx::test {
namespace {

// Each row runs on an object of its own, so no row can depend on another.
TEST_P(UtilsResult, GivesTheScriptText) {
    const ResultCase& c = GetParam();
    const FixedMath math = FixedMath::create(nullptr);
    EXPECT_EQ(c.run(math), c.expected);
}

TEST_P(UtilsFailure, FailsWithItsTextAndPlace) {
    const FailureCase& c = GetParam();
    const FixedMath math = FixedMath::create(nullptr);
    // The row's result is dropped; only the failure counts.
    const Failure failure = failure_of([&] { c.run(math); });
    EXPECT_EQ(failure.message(), c.message);
    // A row that names no place is checked by its text alone.
    if (c.where) {
        EXPECT_TRUE(reported_at(failure, *c.where));
    }
}

}  // namespace
}  // namespace qx::test
