// The two table checks that every FixedMath table instantiates.
#include "tests/unit/utils/support.hpp"

namespace qx::test {
namespace {

TEST_P(UtilsResult, GivesTheScriptText) {
    const ResultCase& c = GetParam();
    const FixedMath math = FixedMath::create(nullptr);
    EXPECT_EQ(c.run(math), c.expected);
}

TEST_P(UtilsFailure, FailsWithItsTextAndPlace) {
    const FailureCase& c = GetParam();
    const FixedMath math = FixedMath::create(nullptr);
    try {
        c.run(math);
        ADD_FAILURE() << "the call did not fail";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), c.message);
        if (c.where) {
            EXPECT_EQ(std::string_view(failure.where().file), std::string_view(c.where->file));
            EXPECT_EQ(failure.where().line, c.where->line);
            EXPECT_EQ(failure.where().column, c.where->column);
        }
    }
}

}  // namespace
}  // namespace qx::test
