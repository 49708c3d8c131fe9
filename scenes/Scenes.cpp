/*
 * Ties scene names to the functions that fill a World, and assembles the game's part of the run
 * report. The startup entry is a lambda rather than a builder of its own screen: it adds the
 * online objects, then asks the world's scene manager for the main menu. The report begins with
 * the GameManager's fields, and the same JSON object then passes through the match, training,
 * range, progression and menu adders in turn.
 */
#include "scenes/Scenes.h"

#include "battle/GameManager.h"
#include "menu/SceneHandOver.h"
#include "platform/core/World.h"
#include "scenes/AIBattleScene.h"
#include "scenes/BattleScene.h"
#include "scenes/DemoScene.h"
#include "scenes/LoadScreenScene.h"
#include "scenes/LoadoutScreen.h"
#include "scenes/MainMenuScene.h"
#include "scenes/MatchContent.h"
#include "scenes/OnlineObjects.h"
#include "scenes/ProgressionContent.h"
#include "scenes/ShopModal.h"
#include "scenes/ShootingRangeScene.h"
#include "scenes/TrainingRoomScene.h"

#include <nlohmann/json.hpp>

namespace td {

// The strings are lookup keys: the startup lambda loads "MainMenu" by name, so renaming that entry
// means changing both places.
void RegisterScenes(SceneManager& scenes) {
    scenes.Register("Demo", BuildDemoScene);
    scenes.Register("BattleScene", BuildBattleScene);
    scenes.Register("AIBattleScene", BuildAIBattleScene);
    scenes.Register("TrainingRoom", BuildTrainingRoom);
    scenes.Register("ShootingRange", BuildShootingRange);
    scenes.Register("MainMenu", BuildMainMenu);
    scenes.Register("Play Menu", BuildLoadoutScreen);
    scenes.Register(kLoadScreenScene, BuildLoadScreen);
    scenes.Register(kShopModalTestScene, BuildShopModalTestScene);
    scenes.Register(kStartupScene, [](World& world) {
        AddOnlineObjects(world);
        world.scenes().LoadScene("MainMenu");
    });
}

void AddGameStateToReport(World& world, nlohmann::json& report) {
    // The persistent game state under its own field names.
    nlohmann::json state = nlohmann::json::object();
    // With no GameManager the object stays empty, so "gameState" is still written, as {} and not
    // as null.
    if (GameManager* gm = GameManager::Instance(world)) {
        state["roundCount"] = gm->roundCount;
        state["p1Points"] = gm->p1Points;
        state["p2Points"] = gm->p2Points;
        state["draws"] = gm->draws;
        state["isSuddenDeath"] = gm->isSuddenDeath;
        state["readiedUp"] = gm->readiedUp;
        state["isAIMode"] = gm->isAIMode;
        state["isTargetPractice"] = gm->isTargetPractice;
        state["isPaused"] = gm->isPaused;
        state["currentScene"] = gm->currentScene;
        state["previousScene"] = gm->previousScene;
        state["storedHealth"] = gm->storedHealth;
    }
    report["gameState"] = state;
    // The training and range adders return early when their mode object is absent, so a reader of
    // the report must treat those sections as optional.
    AddMatchToReport(world, report);
    AddTrainingToReport(world, report);
    AddRangeToReport(world, report);
    AddProgressionToReport(world, report);
    AddMenuWorldToReport(world, report);
}

}  // namespace td
