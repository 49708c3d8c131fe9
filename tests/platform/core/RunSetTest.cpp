// RunSet against a plain ordered set: the same members found from every point,
// through joins, leaves and clears over long stretches of empty slots.
#include "platform/core/RunSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace td;

TEST(RunSet, FindsTheSameNextMemberAsAnOrderedSet) {
    std::mt19937 random(7);
    RunSet set;
    std::set<size_t> expected;
    auto next = [&](size_t from) {
        auto it = expected.lower_bound(from);
        return it == expected.end() ? RunSet::kNone : *it;
    };
    for (int round = 0; round < 2000; ++round) {
        // Mostly sparse: members far apart in a list of up to 300 000 slots, some in runs.
        size_t slot = random() % 300000;
        switch (random() % 8) {
            case 0: case 1: case 2: set.Add(slot); expected.insert(slot); break;
            case 3: set.Add(slot + 1); expected.insert(slot + 1); set.Add(slot + 64); expected.insert(slot + 64); break;
            case 4: case 5: if (!expected.empty()) { size_t gone = next(slot) == RunSet::kNone ? *expected.begin() : next(slot); set.Remove(gone); expected.erase(gone); } break;
            case 6: set.Remove(slot); expected.erase(slot); break;
            default: if (round % 500 == 499) { set.Clear(); expected.clear(); } break;
        }
        for (int probe = 0; probe < 4; ++probe) {
            size_t from = random() % 310000;
            ASSERT_EQ(set.Next(from), next(from)) << "from " << from << " in round " << round;
        }
        ASSERT_EQ(set.Next(0), next(0)) << "round " << round;
    }
    // A walk meets every member once, in order.
    std::vector<size_t> walked;
    set.Walk(RunSet::kNone, [&](size_t s) { walked.push_back(s); });
    EXPECT_EQ(walked, std::vector<size_t>(expected.begin(), expected.end()));
}
