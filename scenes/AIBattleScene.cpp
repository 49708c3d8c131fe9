// "AIBattleScene": the battle arena with the computer opponent on PlayerTwo,
// whose HUD is named "AI" and whose health bar and name cycle through the
// rainbow, as its indicator does, never in a colour that reads as the human's.
// The opponent is added after the arena, so PlayerTwo's controller (made with
// the arena) starts first on the opening frame and hands itself over before the
// opponent's own first frame. The opponent's level tables are applied when it
// wakes, during this build, so both players' health set-up on the first frame
// starts from the level's values.
#include "scenes/AIBattleScene.h"

#include "battle/HealthBarColorCycler.h"
#include "battle/PlayerAIController.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "scenes/BattleScene.h"
#include "scenes/MatchContent.h"
#include "scenes/Persistent.h"
#include "scenes/SceneKitObjects.h"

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

namespace {

// The upper HUD belongs to the computer: its name and a rainbow health bar.
void DressOpponentHud(World& world) {
    GameObject* canvas = world.Find("HUD Canvas");
    Transform* hud = kit::FindPath(canvas ? &canvas->transform : nullptr, "P2 HUD");
    Text* label = kit::FindComponent<Text>(hud, "P2 Name");
    Image* fillImage = kit::FindComponent<Image>(hud, "Health Bar/Health Slider/Fill");
    if (!label || !fillImage) {
        world.log().Warning("AIBattleScene: the second HUD has no name label or health fill; the opponent's HUD keeps its looks.");
        return;
    }
    label->text = "AI";
    auto& rainbow = hud->gameObject().AddComponent<HealthBarColorCycler>();
    rainbow.healthBarFill = fillImage;
    rainbow.textToColor = label;
    // Never in a colour that reads as the human's.
    if (GameObject* human = world.Find("PlayerOne")) rainbow.avoidColorOf = human->GetComponent<PlayerHealth>();
}

}  // namespace

void BuildAIBattleScene(World& world) {
    AddPersistentObjects(world);
    BuildBattleArena(world, true);
    AddComputerOpponent(world);
    DressOpponentHud(world);
    AddMatchContent(world, true);
}

}  // namespace td
