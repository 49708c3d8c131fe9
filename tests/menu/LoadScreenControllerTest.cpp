// A loading screen that ends by its own stinger: the stinger sound at its start,
// then the hand-over's target loaded once the stinger animation has run out.
#include "menu/LoadScreenController.h"

#include "menu/MenuSceneManager.h"
#include "scenes/SceneKit.h"
#include "tests/menu/HandOverMenu.h"

namespace td::test {

TEST(LoadScreenController, PlaysTheStingerAndLoadsTheTargetWhenItsAnimationEnds) {
    constexpr float kStingerLength = 2;
    HandOverMenu k;
    k.world.scenes().Register("Stinger Screen", [](World& w) {
        GameObject& go = w.CreateObject("Stinger");
        Animator& animator = kit::AddAnimator(go, kit::MakeController("Stinger", {{.name = "Stinger", .length = kStingerLength}}));
        go.AddComponent<LoadScreenController>().animator = &animator;
    });
    MenuSceneManager::nextSceneToLoad(k.world) = "Target";
    int stingers = k.sound().CountPosts("Play_Stinger");
    k.world.scenes().LoadScene("Stinger Screen", LoadSceneMode::Additive);
    k.log.Step(2);
    EXPECT_EQ(k.sound().CountPosts("Play_Stinger"), stingers + 1);
    double shown = k.log.At("add Stinger Screen");
    ASSERT_TRUE(k.log.StepUntilActive("Target", kStingerLength + 1));
    EXPECT_GE(k.log.At("load Target") - shown, kStingerLength);
    EXPECT_LT(k.log.At("load Target") - shown, kStingerLength + 0.1);
    EXPECT_EQ(k.LoadedScenes(), std::vector<std::string>{"Target"});
}

}  // namespace td::test
