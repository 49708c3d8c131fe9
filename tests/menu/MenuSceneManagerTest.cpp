// The menu's hand-over: the fade, the loading screen added with its stinger, the
// held-back target, the minimum stay, the fade back, the unload and the target
// let in; the direct load; one hand-over at a time; the reveal; the time scale;
// the button sounds.
#include "tests/menu/HandOverMenu.h"

#include "platform/core/SceneManager.h"

namespace td::test {

namespace {
// Drives a menu hand-over one frame at a time through HandOverMenu and then reads back what
// happened: the scene log, the panel's alpha, the sound posts and the game log. Durations are
// taken on unscaledTime, so the time scale cannot stretch them. A test that times a press first
// steps past the opening reveal; one test presses during the reveal on purpose. The constant below
// turns frame counts into seconds for the timing tolerances.
constexpr double kFrame = kHandOverDt;
}  // namespace

TEST(MenuSceneManager, HandsOverThroughTheLoadingScreenInOrder) {
    // The second look has a longer stay and its own fade, so the bounds below, computed from the
    // look, fail if the manager uses fixed durations instead of its fields.
    for (MenuLook look : {MenuLook{}, MenuLook{.fadeOutDuration = 0.5f, .minimumLoadScreenDuration = 2}}) {
        SCOPED_TRACE(look.minimumLoadScreenDuration);
        HandOverMenu k(look);
        // The reveal has to be over before the press. A panel that is still covered reaches opaque
        // at once, and the fade measured below would come out too short.
        k.log.StepReal(k.manager->fadeInDuration + 0.1);
        // Scene changes logged during setup lie before this index and stay out of the order check.
        size_t from = k.log.entries.size();
        double pressed = k.world.time().unscaledTime;
        k.manager->LoadScene("Target");
        // The manager goes away with the Menu scene while the loop is still stepping, so the
        // callback fetches it through this Ref and tests it for null on each frame.
        Ref<MenuSceneManager> manager = k.manager;
        float alphaAsTheScreenCame = -1, alphaAsTheScreenWent = -1;
        bool heldWhileShown = true, preloaded = false;
        ASSERT_TRUE(StepUntilActive(k.world, "Target", 20, [&] {
            bool shownBefore = k.world.scenes().IsLoaded(kLoadScreenScene);
            // Sampled before the step, because the unload happens inside it. This is the last
            // alpha under which the loading screen could still be seen.
            float alphaBefore = k.Alpha();
            k.log.Step();
            bool shown = k.world.scenes().IsLoaded(kLoadScreenScene);
            if (shown && !shownBefore) alphaAsTheScreenCame = k.Alpha();
            if (!shown && shownBefore) alphaAsTheScreenWent = alphaBefore;
            if (MenuSceneManager* m = manager.get(); m && shown && m->asyncOperation()) {
                preloaded = true;
                // Ready, and let in only after the loading screen has gone.
                heldWhileShown = heldWhileShown && m->asyncOperation()->progress >= 0.9f && !m->asyncOperation()->isDone;
            }
        }));
        EXPECT_EQ(k.log.Order(from), (std::vector<std::string>{"add LoadScreen", "unload LoadScreen", "load Target", "unload Menu"}));
        // The loading screen may come only once the fade has ended, give or take four frames.
        EXPECT_NEAR(k.log.At("add LoadScreen") - pressed, look.fadeOutDuration, 4 * kFrame);
        EXPECT_GT(alphaAsTheScreenCame, 0.999f);
        EXPECT_EQ(k.sound().CountPosts("Play_Stinger"), 1);
        EXPECT_TRUE(preloaded);
        EXPECT_TRUE(heldWhileShown);
        // The target is ready at once, yet the screen stays its minimum, then the fade back.
        double shown = k.log.At("unload LoadScreen") - k.log.At("add LoadScreen");
        // For the second look the stay is at least 2 + 0.5 = 2.5 seconds, and the next check
        // allows six frames more.
        EXPECT_GE(shown, look.minimumLoadScreenDuration + look.fadeOutDuration);
        EXPECT_LT(shown, look.minimumLoadScreenDuration + look.fadeOutDuration + 6 * kFrame);
        EXPECT_LT(alphaAsTheScreenWent, 0.05f);
        EXPECT_EQ(k.LoadedScenes(), std::vector<std::string>{"Target"});
        // Looked up through the world and not the manager, so the name can still be read after the
        // menu has been unloaded.
        EXPECT_EQ(MenuSceneManager::nextSceneToLoad(k.world), "Target");
        EXPECT_EQ(k.Warnings(), 0);
    }
}

TEST(MenuSceneManager, LoadsDirectlyBehindOneFadeWithoutLoadingScreen) {
    HandOverMenu k;
    k.log.StepReal(k.manager->fadeInDuration + 0.1);
    double pressed = k.world.time().unscaledTime;
    k.manager->LoadSceneDirectly("Target");
    ASSERT_TRUE(k.log.StepUntilActive("Target"));
    EXPECT_EQ(k.log.Count("add LoadScreen"), 0);
    // A single fade separates the press from the load; there is no minimum stay and no fade back.
    EXPECT_NEAR(k.log.At("load Target") - pressed, MenuLook{}.fadeOutDuration, 4 * kFrame);
    EXPECT_EQ(k.LoadedScenes(), std::vector<std::string>{"Target"});
    EXPECT_EQ(MenuSceneManager::nextSceneToLoad(k.world), "Target");
}

TEST(MenuSceneManager, ADirectLoadAskedWhileTheMenuIsCoveredLoadsThatFrame) {
    HandOverMenu k;
    // Still covered by the reveal: the fade to opaque is already at its end.
    k.log.Step();
    ASSERT_GT(k.Alpha(), 0.9f);
    k.manager->LoadSceneDirectly("Target");
    ASSERT_FLOAT_EQ(k.Alpha(), 1) << "the reveal stops when a hand-over begins";
    // One step is enough here, since no part of the fade is left to run.
    k.log.Step();
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "Target");
}

TEST(MenuSceneManager, ASecondPressDuringAHandOverIsIgnored) {
    using Press = void (MenuSceneManager::*)(const std::string&);
    // Both entry points serve as the second press, since either one must respect a hand-over
    // already begun by LoadScene.
    for (Press second : {&MenuSceneManager::LoadScene, &MenuSceneManager::LoadSceneDirectly}) {
        HandOverMenu k;
        k.log.StepReal(k.manager->fadeInDuration + 0.1);
        k.manager->LoadScene("Target");
        // The second press comes twice, half a second into the hand-over and again two seconds
        // later, so two different stages are covered.
        k.log.StepReal(0.5);
        (k.manager.get()->*second)("Other");
        k.log.StepReal(2);
        (k.manager.get()->*second)("Other");
        ASSERT_TRUE(k.log.StepUntilActive("Target"));
        // Time after the arrival, in which a press that was queued instead of dropped would load
        // its scene.
        k.log.StepReal(2);
        EXPECT_EQ(k.log.Count("add LoadScreen"), 1);
        EXPECT_EQ(k.log.Count("load Other"), 0);
        EXPECT_EQ(k.LoadedScenes(), std::vector<std::string>{"Target"});
        // One line for each refused press, which also proves that both of them fell inside the
        // hand-over.
        EXPECT_EQ(k.world.log().CountText("is under way", LogLevel::Info, true), 2);
    }
}

TEST(MenuSceneManager, TheMenuStartsCoveredAndIsRevealed) {
    HandOverMenu k;
    k.log.Step();
    EXPECT_TRUE(k.panel->gameObject().activeSelf());
    EXPECT_GT(k.Alpha(), 0.9f);
    // With the step already taken, this stops one frame short of the end, so a trace of alpha is
    // left. The three frames that follow go past the end and switch the panel off.
    k.log.StepReal(k.manager->fadeInDuration - 2 * kFrame);
    EXPECT_GT(k.Alpha(), 0.0f);
    EXPECT_TRUE(k.panel->gameObject().activeSelf());
    k.log.StepReal(3 * kFrame);
    EXPECT_FLOAT_EQ(k.Alpha(), 0);
    EXPECT_FALSE(k.panel->gameObject().activeSelf());
    // Its colour is kept through the fades.
    EXPECT_EQ(Color(k.panel->color.r, k.panel->color.g, k.panel->color.b, 1), Color(0.1f, 0.2f, 0.3f, 1));
}

TEST(MenuSceneManager, AMenuStartsAtFullSpeedAndItsHandOverKeepsUnscaledTime) {
    for (float scale : {0.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        // The menu is loaded into a world already slowed or frozen, and its first step must bring
        // the scale back to 1.
        HandOverMenu k({}, scale);
        k.log.Step();
        EXPECT_EQ(k.world.time().timeScale, 1.0f);
        k.log.StepReal(k.manager->fadeInDuration + 0.1);
        EXPECT_FALSE(k.panel->gameObject().activeSelf());
        // Slowed or frozen in the middle of a hand-over, it still takes its unscaled time.
        k.manager->LoadScene("Target");
        // Set after the press, so the change hits a hand-over that is already running.
        k.world.time().timeScale = scale;
        double pressed = k.world.time().unscaledTime;
        ASSERT_TRUE(k.log.StepUntilActive("Target", 10));
        MenuLook look;
        // The bound is the fade out, the stay and the fade back, plus 0.2 seconds of slack. Run on
        // game time, scale 0.5 would take twice as long and scale 0 would never finish.
        EXPECT_LT(k.world.time().unscaledTime - pressed, 2 * look.fadeOutDuration + look.minimumLoadScreenDuration + 0.2);
    }
}

TEST(MenuSceneManager, EachButtonSoundPostsItsEffect) {
    using Play = void (MenuSceneManager::*)();
    struct Case {
        Play play;
        const char* event;
    };
    HandOverMenu k;
    for (Case c : {Case{&MenuSceneManager::PlayPrimaryButtonAudio, "Play_Primary_Button"},
                   Case{&MenuSceneManager::PlaySecondaryButtonAudio, "Play_Secondary_Button"},
                   Case{&MenuSceneManager::PlayPrimaryButtonAudioBattleMenu, "Play_Primary_Button_BattleMenu"},
                   Case{&MenuSceneManager::PlaySecondaryButtonAudioBattleMenu, "Play_Secondary_Button_BattleMenu"},
                   Case{&MenuSceneManager::PlayBellyButtonAudio, "Play_Bellybutton"},
                   Case{&MenuSceneManager::PlayPageSliderButtonAudio, "Play_Page_Slider"},
                   Case{&MenuSceneManager::PlayBackButtonAudio, "Play_Back_Button"},
                   Case{&MenuSceneManager::PlayBellButtonAudio, "Play_Bell_1x"}}) {
        // One menu serves all the cases and its posts pile up, so each case compares with the
        // count just before its own call.
        size_t before = k.sound().posts().size();
        (k.manager.get()->*c.play)();
        // Stops the test if nothing was posted, because the checks below read the last post.
        ASSERT_EQ(k.sound().posts().size(), before + 1) << c.event;
        EXPECT_EQ(k.sound().posts().back().eventName, c.event);
        EXPECT_EQ(k.sound().posts().back().emitterName, "SoundEffectAudioController");
    }
}

TEST(MenuSceneManager, LoadNextSceneLoadsTheLastTargetAndReplacesEveryScene) {
    HandOverMenu k;
    // Puts a second scene beside the menu, so the final check can tell replacing all loaded scenes
    // from unloading just the active one.
    k.world.scenes().LoadScene(kLoadScreenScene, LoadSceneMode::Additive);
    k.log.Step();
    // Writes the target straight into the world, without a press, to show that LoadNextScene needs
    // nothing from a manager.
    MenuSceneManager::nextSceneToLoad(k.world) = "Other";
    MenuSceneManager::LoadNextScene(k.world);
    k.log.Step();
    EXPECT_EQ(k.LoadedScenes(), std::vector<std::string>{"Other"});
}

}  // namespace td::test
