// The allocation-free stable sort used for the lists sorted every frame.
#include "platform/core/StableSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<int, int>;  // key, place in the input

bool ByKey(const Entry& a, const Entry& b) { return a.first < b.first; }

}  // namespace

TEST(StableSort, MatchesTheStandardStableSortOnTies) {
    // Empty, one element, sorted, reversed, all equal, and many ties.
    const std::vector<std::vector<int>> cases = {
        {}, {7}, {1, 2, 3, 4}, {4, 3, 2, 1}, {5, 5, 5, 5}, {3, 1, 2, 1, 3, 0, 2, 1, 0, 3, 3, 1},
    };
    for (const auto& keys : cases) {
        std::vector<Entry> ours, expected;
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) ours.emplace_back(keys[static_cast<size_t>(i)], i);
        expected = ours;
        td::StableSortInPlace(ours.begin(), ours.end(), ByKey);
        std::stable_sort(expected.begin(), expected.end(), ByKey);
        EXPECT_EQ(ours, expected) << "for " << keys.size() << " keys";
    }
}
