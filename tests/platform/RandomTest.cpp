/*
 * Checks the bounds of integer ranges and that a seed fixes the sequence; seeds are constants, so
 * runs repeat.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Random.h"

using namespace platform;

TEST(RandomTest, IntegerRangeIsMaxExclusiveAndCoversEveryValue) {
    Rng rng(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int value = rng.Range(45, 63);
        ASSERT_GE(value, 45);
        ASSERT_LT(value, 63);
        seen.insert(value);
    }
    // From 45 to 62 there are 63 - 45 = 18 values.
    EXPECT_EQ(seen.size(), 18u);
    // An empty or reversed range yields its lower bound.
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(5, 2), 5);
}

TEST(RandomTest, SameSeedGivesSameSequence) {
    Rng a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto va = a.NextU32();
        EXPECT_EQ(va, b.NextU32());
        differs |= va != c.NextU32();
    }
    EXPECT_TRUE(differs);
}
