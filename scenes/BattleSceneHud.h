// The two battle HUDs on one screen-space canvas: each player's HUD fills that
// player's half and reads from that player's edge (the second one is turned 180
// degrees): health bar with its trailing damage bar, shield and bullet pips,
// round-win markers and the three flash overlays.
#pragma once

namespace td {

class World;
class GameObject;
class UIController;

// Builds "HUD Canvas" with "P1 HUD" and "P2 HUD"; returns the canvas object.
GameObject& BuildBattleHuds(World& world);

}  // namespace td
