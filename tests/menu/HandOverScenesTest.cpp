// Every way out of the main menu, on the game's real scenes: through the loading
// screen (shown at least its minimum, with one stinger, closing its curtain
// before it goes), into a target that has replaced every other scene.
#include "battle/GameManager.h"
#include "menu/MenuSceneManager.h"
#include "menu/SceneHandOver.h"
#include "platform/core/World.h"
#include "platform/headless/ScriptedInput.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/UI.h"
#include "scenes/Scenes.h"
#include "tests/match/MatchKit.h"
#include "tests/menu/HandOverKit.h"

#include <string>

namespace td::test {

// Every way out of the main menu: the button and the scene it leads to.
struct MainMenuWay {
    const char* button;
    const char* scene;
};
constexpr MainMenuWay kMainMenuWays[] = {
    {"Two Players Button", "BattleScene"},      {"Against the Computer Button", "AIBattleScene"},
    {"Training Button", "TrainingRoom"},        {"Shooting Range Button", "ShootingRange"},
    {"Play Menu Button", "Play Menu"},
};

TEST(MenuSceneManager, EveryModeOfTheMainMenuComesInThroughTheLoadingScreen) {
    for (MainMenuWay c : kMainMenuWays) {
        SCOPED_TRACE(c.scene);
        World world;
        world.log().echo = false;
        RegisterScenes(world.scenes());
        SceneLog log(world);
        world.scenes().LoadSceneNow(kStartupScene);
        ASSERT_TRUE(log.StepUntilActive("MainMenu"));
        log.StepReal(1);
        auto* manager = world.FindObjectOfType<MenuSceneManager>();
        ASSERT_NE(manager, nullptr);
        float minimum = manager->minimumLoadScreenDuration;
        GameObject* button = world.Find(c.button);
        ASSERT_NE(button, nullptr);
        button->GetComponent<Button>()->onClick.Invoke();
        // The loading screen's curtain has closed by the time it goes: no sudden cut.
        float curtain = -1;
        ASSERT_TRUE(StepUntilActive(world, c.scene, 20, [&] {
            if (GameObject* go = world.Find("Load Screen Curtain")) curtain = go->GetComponent<Image>()->color.a;
            log.Step();
        }));
        log.Step();
        EXPECT_GT(curtain, 0.9f);

        std::vector<std::string> loaded;
        for (const Scene& s : world.scenes().LoadedScenes()) loaded.push_back(s.name);
        EXPECT_EQ(loaded, std::vector<std::string>{c.scene});
        EXPECT_GE(log.At("unload LoadScreen") - log.At("add LoadScreen"), minimum);
        EXPECT_LT(log.At("unload LoadScreen"), log.At(std::string("load ") + c.scene));
        EXPECT_EQ(dynamic_cast<RecordingSoundEngine&>(world.sound()).CountPosts("Play_Stinger"), 1);
        EXPECT_EQ(world.log().CountText("Scene '", LogLevel::Warning, true), 0);
        EXPECT_EQ(world.log().Count(LogLevel::Error), 0);
    }
}

// The game state records the scene the player left, the menu, not the loading
// screen that lay over it; while the loading screen shows, the menu is current.
TEST(MenuSceneManager, TheSceneComeFromIsTheMenuNotTheLoadingScreen) {
    for (MainMenuWay c : kMainMenuWays) {
        SCOPED_TRACE(c.scene);
        MatchKit k("MainMenu");
        World& world = k.world;
        k.Step();
        GameManager* state = GameManager::Instance(world);
        ASSERT_NE(state, nullptr);
        const std::string beforeMenu = state->previousScene;
        ASSERT_EQ(state->currentScene, "MainMenu");
        world.Find(c.button)->GetComponent<Button>()->onClick.Invoke();
        bool covered = false;
        ASSERT_TRUE(StepUntilActive(world, c.scene, 20, [&] {
            world.Step(kHandOverDt);
            if (!world.scenes().IsLoaded(kLoadScreenScene)) return;
            covered = true;
            EXPECT_EQ(state->currentScene, "MainMenu");
            EXPECT_EQ(state->previousScene, beforeMenu);
        }));
        EXPECT_TRUE(covered) << "the loading screen showed";
        EXPECT_EQ(state->currentScene, c.scene);
        EXPECT_EQ(state->previousScene, "MainMenu");
    }
}

}  // namespace td::test

namespace td::test {

TEST(MenuSceneManager, TheCoveredMenuTakesNoTouchOrKey) {
    MatchKit k("MainMenu");
    // Revealed, then a hand-over: the menu is covered before the loading screen comes.
    k.StepReal(1.1);
    k.Tap("Two Players Button");
    k.Tap("Quit Button");
    ASSERT_FALSE(k.world.scenes().IsLoaded(kLoadScreenScene));
    EXPECT_FALSE(k.Active("Quit Prompt"));
    k.world.touches().Back();
    k.Step();
    EXPECT_FALSE(k.Active("Quit Prompt"));
    EXPECT_TRUE(StepUntilActive(k.world, "BattleScene"));
}

}  // namespace td::test

namespace td::test {

namespace {

// The screen centre of a main menu button, as the start-up scene shows it, and
// the menu's minimum stay of its loading screen.
struct MenuButton {
    Vec2 at{-1};
    float minimum = 0;
};
MenuButton ButtonOnTheMainMenu(const char* button) {
    World probe;
    probe.log().echo = false;
    RegisterScenes(probe.scenes());
    probe.scenes().LoadSceneNow(kStartupScene);
    EXPECT_TRUE(StepUntilActive(probe, "MainMenu"));
    probe.Step(kHandOverDt);
    GameObject* go = probe.Find(button);
    auto* manager = probe.FindObjectOfType<MenuSceneManager>();
    EXPECT_NE(go, nullptr) << button;
    EXPECT_NE(manager, nullptr);
    if (!go || !manager) return {};
    auto c = go->GetComponent<RectTransform>()->ScreenCorners(probe.input().screenWidth, probe.input().screenHeight);
    return {(c[0] + c[2]) * 0.5f, manager->minimumLoadScreenDuration};
}

// A script's tap: a finger down at `frame` and lifted three frames later.
std::string TapScript(Vec2 at, int frame) {
    auto entry = [&](int f, const char* phase) {
        return "{\"frame\": " + std::to_string(f) + ", \"id\": 1, \"x\": " + std::to_string(at.x) + ", \"y\": " + std::to_string(at.y) +
               ", \"phase\": \"" + phase + "\"}";
    };
    return "[" + entry(frame, "began") + ", " + entry(frame + 3, "ended") + "]";
}

}  // namespace

TEST(MenuSceneManager, AnInputScriptReachesEveryModeFromTheStartThroughTheLoadingScreen) {
    for (MainMenuWay c : kMainMenuWays) {
        SCOPED_TRACE(c.scene);
        ScriptedInput script;
        std::string error;
        // Once the menu has come in (its reveal and the buttons' first moment past).
        MenuButton button = ButtonOnTheMainMenu(c.button);
        ASSERT_GT(button.minimum, 0);
        ASSERT_TRUE(script.Parse(TapScript(button.at, 90), error)) << error;
        World world;
        world.log().echo = false;
        RegisterScenes(world.scenes());
        world.AddInputSource(&script);
        SceneLog log(world);
        world.scenes().LoadSceneNow(kStartupScene);
        ASSERT_TRUE(log.StepUntilActive(c.scene, 30));
        log.Step();

        std::vector<std::string> loaded;
        for (const Scene& s : world.scenes().LoadedScenes()) loaded.push_back(s.name);
        EXPECT_EQ(loaded, std::vector<std::string>{c.scene});
        ASSERT_GE(log.At("add LoadScreen"), 0);
        EXPECT_GE(log.At("unload LoadScreen") - log.At("add LoadScreen"), button.minimum);
        EXPECT_EQ(log.Count("add LoadScreen"), 1);
    }
}

}  // namespace td::test
