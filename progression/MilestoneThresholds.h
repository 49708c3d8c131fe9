// Milestone thresholds from a short text, for runs that must reach every
// milestone in a few matches (the bot checks of tools/simulate-progression):
//   "battles=1,2,3;rallies=2,4,6;targets=3"
// Parts may be left out or come in any order; each number is a whole number from
// 1 to 1000000; a list holds 1 to 8 numbers (targets exactly one).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace td {

struct MilestoneThresholds {
    std::vector<int> battles{100, 250, 500};
    std::vector<int> rallies{5, 50, 100};
    int targets = 10;
};

// Reads `text` over `out` (what it leaves out keeps its value). False with
// `error` set, and `out` untouched, for text that does not read.
bool ParseMilestoneThresholds(std::string_view text, MilestoneThresholds& out, std::string& error);

// The environment setting the scene builders read the thresholds from.
inline constexpr const char* kMilestonesVariable = "THUMBDUEL_MILESTONES";

}  // namespace td
