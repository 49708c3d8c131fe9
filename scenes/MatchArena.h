// The match flow's arena looks in a battle scene: one floor per arena theme (all
// built inactive: the loadout switches one on), one backdrop per theme, the box
// template and the three rows of box spots of later rounds.
#pragma once

#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <vector>

namespace td {

struct MatchArena {
    // In the order of ArenaThemes().
    std::vector<Ref<GameObject>> floors;
    std::vector<MaterialPtr> backdrops;
    Prefab box;
    // Spots behind each player's back row; along both sides; at the corners.
    std::vector<Ref<GameObject>> rowOne, rowTwo, rowThree;
};

MatchArena BuildMatchArena(World& world);

// The crate placed on a box spot.
Prefab ArenaBoxPrefab();

}  // namespace td
