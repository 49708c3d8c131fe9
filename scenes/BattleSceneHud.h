// The two battle HUDs on one screen-space canvas: each player's HUD fills that
// player's half and reads from that player's edge (the second one is the first
// turned half round): name and health bar with its trailing damage bar in the
// player's loadout colour, shield and bullet pips and round-win markers, each
// row with a short label saying what it counts, and the three flash overlays.
#pragma once

namespace td {

class World;
class GameObject;
class UIController;

// Builds "HUD Canvas" with "P1 HUD" and "P2 HUD"; returns the canvas object.
// Against the computer the second HUD starts neutral (the scene dresses it).
GameObject& BuildBattleHuds(World& world, bool againstComputer);

}  // namespace td
