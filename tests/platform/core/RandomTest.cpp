/*
 * Draws from seeded RandomSource objects to check the bounds of the integer and real Range calls
 * and the repeatability of NextU32.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace td;

TEST(Random, IntegerRangeExcludesTheUpperBoundAndReachesTheLower) {
    RandomSource r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // With 2000 draws over four values, a reachable value is practically certain to appear, so
    // equality tests reach as well as bounds.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its lower bound";
    EXPECT_EQ(r.Range(3, 4), 3);
}

TEST(Random, RealRangeIncludesBothBounds) {
    RandomSource r(1);
    for (int i = 0; i < 2000; ++i) {
        float v = r.Range(2.0f, 3.5f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.5f);
    }
    EXPECT_EQ(r.Range(1.0f, 1.0f), 1.0f);
}

TEST(Random, SameSeedSameDraws) {
    RandomSource a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
}
