/*
 * Checks that QUILL_TRY yields the value of a success and otherwise returns the failure's text
 * from the enclosing function, even when that function has another result type.
 */
#include "base/outcome.h"

#include <gtest/gtest.h>

namespace {

TOutcome<int> Parse(int v) {
    if (v < 0) return TOutcome<int>::Fail("negative: " + std::to_string(v));
    return v;
}

TStatus Check(bool good) { return good ? TStatus::Ok() : TStatus::Fail("not good"); }

// Passes a value's failure up to a caller of another result type.
TOutcome<std::string> Twice(int v) {
    const int n = QUILL_TRY(Parse(v));
    return std::to_string(2 * n);
}

TStatus Both(int v, bool good) {
    // The first failure ends the function, so Check's reason would win over Parse's if both
    // failed.
    QUILL_TRY(Check(good));
    QUILL_TRY(Parse(v));
    return {};
}

TEST(Outcome, TryGivesTheValueOrReturnsTheReason) {
    EXPECT_EQ(*Twice(21), "42");
    EXPECT_EQ(Twice(-1).error(), "negative: -1");
    EXPECT_TRUE(Both(1, true));
    EXPECT_EQ(Both(1, false).error(), "not good");
    EXPECT_EQ(Both(-2, true).error(), "negative: -2");
}

}  // namespace
