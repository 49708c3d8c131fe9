// The two-call hand-over: the loading screen and the held-back target, its log
// lines, the stinger's 5 seconds before the target comes in, an activation asked
// too early (kept until the target is ready), and one hand-over at a time.
#include "tests/menu/HandOverMenu.h"

#include "menu/ScenePreloader.h"

namespace td::test {

namespace {

struct Preloader : HandOverMenu {
    Ref<ScenePreloader> preloader;
    Preloader() {
        log.StepReal(manager->fadeInDuration + 0.1);
        preloader = &world.CreateObject("Preloader").AddComponent<ScenePreloader>();
    }
    // Info lines with exactly this text.
    int Logged(std::string_view text) { return world.log().CountText(text, LogLevel::Info); }
};

}  // namespace

TEST(ScenePreloader, PreparesThenActivatesAfterTheStinger) {
    Preloader k;
    k.preloader->StartPreloading("Target");
    EXPECT_EQ(k.Logged("StartPreloading called with scene name: Target"), 1);
    k.log.Step(4);
    EXPECT_TRUE(k.world.scenes().IsLoaded(kLoadScreenScene));
    ASSERT_TRUE(k.preloader->asyncOperation());
    EXPECT_GE(k.preloader->asyncOperation()->progress, 0.9f);
    EXPECT_GE(k.Logged("Loading stinger scene..."), 1);
    EXPECT_EQ(k.Logged("Stinger scene loaded"), 1);
    EXPECT_EQ(k.Logged("Preloading scene: Target"), 1);
    // Named the battle whatever the target is.
    EXPECT_EQ(k.Logged("BattleScene preloaded. Waiting for stinger to complete."), 1);
    // Prepared, it waits for its second call however long that takes.
    k.log.StepReal(10);
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "Menu");

    double asked = k.world.time().unscaledTime;
    k.preloader->ActivatePreloadedScene();
    EXPECT_EQ(k.Logged("Playing stinger scene"), 1);
    ASSERT_TRUE(k.log.StepUntilActive("Target"));
    EXPECT_GE(k.log.At("unload LoadScreen") - asked, ScenePreloader::kStingerSeconds);
    EXPECT_LT(k.log.At("load Target") - asked, ScenePreloader::kStingerSeconds + 0.1);
    EXPECT_EQ(k.log.Order(k.log.entries.size() - 3), (std::vector<std::string>{"unload LoadScreen", "load Target", "unload Menu"}));
    EXPECT_EQ(k.Logged("Stinger scene completed. Activating preloaded scene."), 1);
    EXPECT_EQ(k.Logged("Stinger scene unloaded. Activating BattleScene."), 1);
    EXPECT_EQ(k.LoadedScenes(), std::vector<std::string>{"Target"});
    EXPECT_EQ(k.Warnings(), 0);
}

TEST(ScenePreloader, AnActivationAskedTooEarlyWaitsForTheTarget) {
    Preloader k;
    // Before any preloading there is nothing to activate, now or later.
    k.preloader->ActivatePreloadedScene();
    k.log.Step(2);
    EXPECT_EQ(k.Logged("Playing stinger scene"), 0);
    k.preloader->StartPreloading("Target");
    k.log.Step(2);
    EXPECT_EQ(k.Logged("Playing stinger scene"), 0);

    // Asked while the target is still loading: nothing at once, then carried out.
    k.preloader->StartPreloading("Other");
    EXPECT_EQ(k.Logged("Preloading scene: Other"), 0) << "one hand-over at a time";
    ASSERT_LT(k.preloader->asyncOperation() ? k.preloader->asyncOperation()->progress : 0.0f, 0.9f);
    k.preloader->ActivatePreloadedScene();
    EXPECT_EQ(k.Logged("ActivatePreloadedScene called"), 2);
    EXPECT_EQ(k.Logged("Playing stinger scene"), 0);
    ASSERT_TRUE(k.log.StepUntilActive("Target", ScenePreloader::kStingerSeconds + 1));
    EXPECT_EQ(k.Logged("Playing stinger scene"), 1);
    EXPECT_EQ(k.log.Count("add LoadScreen"), 1);
    EXPECT_EQ(k.LoadedScenes(), std::vector<std::string>{"Target"});
}

}  // namespace td::test
