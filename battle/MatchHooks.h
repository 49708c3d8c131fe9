// The battle core's calls into the match flow (match controller, winner sequence,
// loadout holder), the computer opponent and the practice modes. Each is a no-op
// when that object is not in the scene (or not built yet), so a battle runs
// without them.
#pragma once

#include "platform/core/Object.h"

#include <string>

namespace td {

class World;
class GameController;
class WinnerController;
class PlayerAIController;
class PlayerMovement;
class GameObject;
class BulletScript;

namespace match {

Ref<GameController> FindGameController(World& world);
Ref<WinnerController> FindWinnerController(World& world);
// The clock ran out this round (damage is ignored from then on).
bool TimerHasReachedZero(const Ref<GameController>& gc);
// Stops the round clock.
void StopRoundTimer(const Ref<GameController>& gc);
// One more successful shield block of the player.
void CountBlock(const Ref<GameController>& gc, bool playerOne);
// Points to player 1 or 2; the match controller starts that player's round win.
void AwardPoints(const Ref<GameController>& gc, int toPlayer, int points);
// The battle music event chosen in the loadout; false when there is no loadout holder
// or its music index is outside its list.
bool ChosenMusicCode(World& world, std::string& out);

// The computer opponent on `player`, handed its controller; none when the AI is not built in.
Ref<PlayerAIController> AttachAIController(GameObject& player, PlayerMovement& movement);

}  // namespace match

// The training room and the shooting range: nothing to reach until they are built.
namespace practice {

// A shot blocked in the training room: its block counter goes up.
void CountTrainingBlock(World& world);
// A training shot reached the dummy: the dummy fires back.
void DummyReturnFire(World& world, BulletScript& shot);
void ResetDummyReflectCount(World& world);
// Damages the shooting-range target on `target`; false when it has none.
bool DamageTarget(GameObject& target, float damage);
// A reflected shot in the training room becomes the room's tracked power shot.
void HandPowerShot(World& world, GameObject& shot);

}  // namespace practice
}  // namespace td
