// The shop's test scene as a player meets it: the shop button opens the modal,
// which holds the pages still while it is open and closes through its end button;
// the second page's link opens nothing in a headless run.
#include "menu/ShopModalController.h"
#include "menu/SwipeManager.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "scenes/Scenes.h"
#include "scenes/ShopModal.h"

#include <gtest/gtest.h>

namespace td {

namespace {
constexpr double kDt = 1.0 / 60;

struct ShopScene {
    World world;
    ShopScene() {
        world.log().echo = false;
        RegisterScenes(world.scenes());
        world.scenes().LoadSceneNow(kShopModalTestScene);
        Run(1);
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5); i < n; ++i) world.Step(kDt);
    }
    GameObject& Find(const char* name) {
        GameObject* go = world.Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    Vec2 CentreOf(const char* name) {
        auto c = Find(name).GetComponent<RectTransform>()->ScreenCorners(world.input().screenWidth, world.input().screenHeight);
        return (c[0] + c[2]) * 0.5f;
    }
    void Tap(Vec2 at) {
        world.touches().Down(0, at);
        world.Step(kDt);
        world.touches().Up(0, at);
        world.Step(kDt);
    }
    void Swipe(float dx) {
        Vec2 from(world.input().screenWidth / 2.0f, world.input().screenHeight * 0.3f);
        world.touches().Down(0, from);
        world.Step(kDt);
        world.touches().Move(0, from + Vec2(dx, 0));
        world.Step(kDt);
        world.touches().Up(0, from + Vec2(dx, 0));
        world.Step(kDt);
        Run(0.5);
    }
};
}  // namespace

TEST(ShopModalScene, TheShopOpensHoldsThePagesStillAndClosesThroughItsEndButton) {
    ShopScene scene;
    auto* swiper = scene.world.FindObjectOfType<SwipeManager>();
    ASSERT_NE(swiper, nullptr);
    EXPECT_EQ(scene.world.FindObjectOfType<ShopModalController>(), nullptr);
    scene.Tap(scene.CentreOf("Shop Button"));
    auto* modal = scene.world.FindObjectOfType<ShopModalController>();
    ASSERT_NE(modal, nullptr);
    // While open, a swipe turns no page.
    scene.Swipe(-400);
    EXPECT_TRUE(swiper->isPanelAVisible);
    scene.Run(5);
    ASSERT_TRUE(scene.Find("Shop End Button").activeInHierarchy());
    scene.Tap(scene.CentreOf("Shop End Button"));
    // Closing: still there while it shrinks and fades.
    EXPECT_TRUE(modal->gameObject().activeSelf());
    scene.Run(modal->fadeOutDuration + 0.1);
    EXPECT_FALSE(modal->gameObject().activeSelf());
    EXPECT_EQ(scene.world.log().CountText("", LogLevel::Error, true), 0);
    // The pages turn again, and the news page's link opens nothing here.
    scene.Swipe(-400);
    EXPECT_FALSE(swiper->isPanelAVisible);
    scene.Run(Button::kFreshSeconds);
    scene.Tap(scene.CentreOf("News Link"));
    EXPECT_EQ(scene.world.log().CountText("was not opened", LogLevel::Info, true), 1);
    EXPECT_EQ(scene.world.app().openedUrls().size(), 1u);
}

}  // namespace td
