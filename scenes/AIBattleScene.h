// The scene "AIBattleScene": one person on PlayerOne against the computer
// opponent on PlayerTwo, climbing three levels (the scene is reloaded for each).
#pragma once

namespace td {

class World;
class PlayerAIController;

// Persistent objects, the battle arena built for the computer opponent, the
// opponent itself, then the match flow's content.
void BuildAIBattleScene(World& world);

// Puts the computer opponent on the arena's PlayerTwo, wired to both players;
// it starts disabled (the level card enables it). Nullptr, with an error logged,
// when the arena has no players.
PlayerAIController* AddComputerOpponent(World& world);

}  // namespace td
