// The match flow's arena looks in a battle scene: the seven floors (grid skins,
// one look each, all built inactive: the loadout switches one on), the seven
// backdrops, the box template and the three rows of box spots of later rounds.
#pragma once

#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <string>
#include <vector>

namespace td {

struct MatchArena {
    // In the order of the floor names "Classic", "Ice", "Candy", "Fire", "Water",
    // "Sand", "Grass".
    Ref<GameObject> floorClassic, floorIce, floorCandy, floorFire, floorWater, floorSand, floorGrass;
    // In the order of the backdrop names "Cosmos", "Glacier", "Lolli-Land",
    // "Volcanic", "Ocean", "Desert", "Grassy Gnoles".
    MaterialPtr skyCosmos, skyGlacier, skyLolliLand, skyVolcanic, skyOcean, skyDesert, skyGrassyGnoles;
    Prefab box;
    // Spots behind each player's back row; along both sides; at the corners.
    std::vector<Ref<GameObject>> rowOne, rowTwo, rowThree;
};

MatchArena BuildMatchArena(World& world);

// The crate placed on a box spot.
Prefab ArenaBoxPrefab();

}  // namespace td
