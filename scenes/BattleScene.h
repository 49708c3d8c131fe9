// The battle scenes' content: arena, target points, the two players with their
// controllers, health, effects, shields, guns and animators, the pools and
// their templates, both HUDs, the two cameras and the sound sets.
#pragma once

namespace td {

class World;
class GameObject;

// One player as a battle builds it (controller built disabled, health, effects,
// sound set, shield, gun, wrist, animators), standing on its side's back row.
GameObject& BuildBattlePlayer(World& world, int playerNumber, bool againstComputer);

// Everything of a battle except the match flow's content; against the computer
// PlayerTwo is left for the computer opponent (its controller reads no touches).
void BuildBattleArena(World& world, bool againstComputer);

// The scene "BattleScene": persistent objects, the arena, then the match content.
void BuildBattleScene(World& world);

}  // namespace td
