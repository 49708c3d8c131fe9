// Every way out of the main menu, on the game's real scenes: through the loading
// screen (shown at least its minimum, with one stinger, closing its curtain
// before it goes), into a target that has replaced every other scene.
#include "menu/MenuSceneManager.h"
#include "menu/SceneHandOver.h"
#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"
#include "platform/ui/UI.h"
#include "scenes/Scenes.h"
#include "tests/match/MatchKit.h"
#include "tests/menu/HandOverKit.h"

namespace td::test {

TEST(MenuSceneManager, EveryModeOfTheMainMenuComesInThroughTheLoadingScreen) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (Case c : {Case{"Two Players Button", "BattleScene"}, Case{"Against the Computer Button", "AIBattleScene"},
                   Case{"Training Button", "TrainingRoom"}, Case{"Shooting Range Button", "ShootingRange"},
                   Case{"Play Menu Button", "Play Menu"}}) {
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
