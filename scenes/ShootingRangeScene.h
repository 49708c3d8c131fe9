// The scene "ShootingRange": one player, a field of target spots across the
// floor, the target template (a bullseye whose glowing coat turns blue, yellow,
// red), the burst it leaves, the counter panel and the way back to the menus.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace td {

class World;

void BuildShootingRange(World& world);

// The range's state for the run report, under "range" (only in the range):
// targets destroyed, the spawn and move intervals in force, the targets alive.
void AddRangeToReport(World& world, nlohmann::json& report);

}  // namespace td
