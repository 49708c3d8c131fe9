// "AIBattleScene": the battle arena with the computer opponent on PlayerTwo.
// The opponent is added after the arena, so PlayerTwo's controller (made with
// the arena) starts first on the opening frame and hands itself over before the
// opponent's own first frame. The opponent's level tables are applied when it
// wakes, during this build, so both players' health set-up on the first frame
// starts from the level's values.
#include "scenes/AIBattleScene.h"

#include "battle/PlayerAIController.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "platform/core/World.h"
#include "scenes/BattleScene.h"
#include "scenes/MatchContent.h"
#include "scenes/Persistent.h"

namespace td {

PlayerAIController* AddComputerOpponent(World& world) {
    GameObject* one = world.Find("PlayerOne");
    GameObject* two = world.Find("PlayerTwo");
    PlayerMovement* human = one ? one->GetComponent<PlayerMovement>() : nullptr;
    PlayerHealth* own = two ? two->GetComponent<PlayerHealth>() : nullptr;
    if (!human || !own) {
        world.log().Error("AIBattleScene: the arena has no PlayerOne controller or PlayerTwo health; no computer opponent.");
        return nullptr;
    }
    auto& ai = two->AddComponent<PlayerAIController>();
    ai.playerOne = human;
    ai.AiHealth = own;
    // The level card enables it, with the two controllers.
    ai.SetEnabled(false);
    return &ai;
}

void BuildAIBattleScene(World& world) {
    AddPersistentObjects(world);
    BuildBattleArena(world, true);
    AddComputerOpponent(world);
    AddMatchContent(world, true);
}

}  // namespace td
