// The touching-pairs table: what went in is found, what did not is not, across
// growth and clears.
#include "platform/physics/PairSet.h"

#include <gtest/gtest.h>

#include <set>

using namespace td;

TEST(PairSet, FindsExactlyWhatWentInThroughGrowthAndClears) {
    PairSet set;
    std::set<uint64_t> reference;
    uint64_t state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keys as pairs of small collider ids: nearby keys collide in the table.
        return ((state >> 40) % 300 + 1) << 32 | ((state >> 20) % 300 + 1);
    };
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 3000 * (round + 1); ++i) {
            uint64_t key = next();
            set.Insert(key);
            reference.insert(key);
        }
        EXPECT_EQ(set.size(), reference.size());
        for (int i = 0; i < 5000; ++i) {
            uint64_t key = next();
            EXPECT_EQ(set.Contains(key), reference.count(key) == 1) << key;
        }
        set.Clear();
        reference.clear();
        EXPECT_FALSE(set.Contains(next()));
        EXPECT_EQ(set.size(), 0u);
    }
}
