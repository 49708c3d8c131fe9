// The JSON report of a run: frames, simulated and wall seconds, scene loads,
// sounds posted, log counts, the game's counters, what the online services last
// did and the persistent game state.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace td {

class World;

struct RunRecord {
    int64_t frames = 0;
    double wallSeconds = 0;
    std::vector<std::pair<std::string, std::string>> sceneLoads;  // name, mode
};

nlohmann::json BuildReport(World& world, const RunRecord& record);

}  // namespace td
