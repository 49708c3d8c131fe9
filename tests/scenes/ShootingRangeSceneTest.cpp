/*
 * Plays two runs through the range's scene: in from the main menu and back out, and ten targets
 * shot until the reward box takes the panel's place. Both build a Range, which registers the
 * scenes and starts in MainMenu; the second run then loads ShootingRange directly, without the
 * button or the loading screen. Clicks are invoked on the buttons and frames are stepped by hand,
 * so a check sees only what the frames before it have done.
 */
#include "battle/GameManager.h"
#include "battle/PlayerMovement.h"
#include "match/GameController.h"
#include "match/MatchEvents.h"
#include "practice/Target.h"
#include "practice/TargetManager.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "scenes/Scenes.h"
#include "tests/menu/HandOverKit.h"

#include <gtest/gtest.h>

namespace td::test {
namespace {

constexpr double kDt = 1.0 / 60.0;

struct Range {
    World world;
    Range() {
        world.log().echo = false;
        RegisterScenes(world.scenes());
        world.scenes().LoadSceneNow("MainMenu");
        world.Step(kDt);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Null both when no object has the name and when the object has no Button, so callers assert
    // before using it.
    Button* ButtonNamed(const char* name) {
        GameObject* go = world.Find(name);
        return go ? go->GetComponent<Button>() : nullptr;
    }
};

TEST(ShootingRangeScene, TheMainMenuOpensItAndItsMenuButtonLeadsBackAtFullSpeed) {
    Range r;
    Button* open = r.ButtonNamed("Shooting Range Button");
    ASSERT_NE(open, nullptr);
    open->onClick.Invoke();
    // Through the loading screen.
    ASSERT_TRUE(StepUntilActive(r.world, "ShootingRange"));
    r.Step(2);
    EXPECT_TRUE(GameManager::Instance(r.world)->isTargetPractice);
    auto* manager = r.world.FindObjectOfType<TargetManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->liveTargetCount(), 1);
    EXPECT_TRUE(r.world.Find("PlayerOne")->GetComponent<PlayerMovement>()->enabled());
    EXPECT_EQ(r.world.Find("PlayerTwo"), nullptr);

    // Slowed on purpose, so the last check can tell a reset to 1 from a time scale that never
    // changed.
    r.world.time().timeScale = 0.1f;
    Button* back = r.ButtonNamed("Menu Button");
    ASSERT_NE(back, nullptr);
    back->onClick.Invoke();
    r.Step(2);
    EXPECT_EQ(r.world.scenes().ActiveSceneName(), "MainMenu");
    EXPECT_FLOAT_EQ(r.world.time().timeScale, 1);
}

TEST(ShootingRangeScene, CountsOnItsLabelAndItsPanelStepsAsideForTheRewardBox) {
    Range r;
    r.world.scenes().LoadSceneNow("ShootingRange");
    r.Step(3);
    auto* manager = r.world.FindObjectOfType<TargetManager>();
    ASSERT_NE(manager, nullptr);
    // The answer goes back through the bool reference: this listener says locked whatever the
    // items' own state.
    MatchEvents::Of(r.world).checkItems.AddListener(*manager, [](bool& locked) { locked = true; });
    manager->randomTargetReward = 99;
    GameController* gc = r.world.FindObjectOfType<GameController>();
    ASSERT_NE(gc, nullptr);
    GameObject* panel = gc->targetPracticePanel.get();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 10; ++i) {
        // Fetched afresh each round, since the target shot in the round before may be gone.
        GameObject* t = manager->targets.front().get();
        ASSERT_NE(t, nullptr);
        t->GetComponent<Target>()->TakeDamage(100);
        r.Step(2);
        // i starts at 0, so this is the ninth target: one hit before the box, the panel must still
        // show.
        if (i == 8) {
            EXPECT_TRUE(panel->activeInHierarchy());
        }
    }
    ASSERT_NE(manager->counterText.get(), nullptr);
    EXPECT_EQ(manager->counterText->text, "10");
    // The tenth opened the box: the range's panel is hidden until it closes.
    EXPECT_FALSE(panel->activeInHierarchy());
    gc->CloseModal();
    r.Step();
    EXPECT_TRUE(panel->activeInHierarchy());
}

}  // namespace
}  // namespace td::test
