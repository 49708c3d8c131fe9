// The match flow's part of the battle scenes: the match controller, the winner
// sequence, ready-up, floors and backdrops, clock labels, round cards, the
// celebration and the pause screen; and its persistent object (the loadout holder).
// The battle scene builders call these once the arena, the players, the HUDs and
// the cameras exist.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace td {

class World;

void AddMatchContent(World& world, bool againstComputer);
void AddPersistentMatchObjects(World& world);

// The match's story for the run report, under "match": every round (number,
// sudden death, ending, scorer, score after it), whether sudden death happened,
// the final points and the winner ("" while the match is still on).
void AddMatchToReport(World& world, nlohmann::json& report);

}  // namespace td
