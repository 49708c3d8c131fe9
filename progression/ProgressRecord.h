// What progression did during this run, for the run report: boxes opened, the
// items they unlocked (unlock keys, in order), and boxes that found nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace td {

class World;

struct ProgressRecord {
    static ProgressRecord& Of(World& world);

    int boxesOpened = 0;
    // The frame each box was opened in.
    std::vector<int64_t> boxFrames;
    int emptyBoxes = 0;
    std::vector<std::string> unlocked;
    // Milestone keys reached this run, in order.
    std::vector<std::string> milestones;
};

}  // namespace td
