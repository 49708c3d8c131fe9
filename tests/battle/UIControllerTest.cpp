// The HUD's ranges, the trailing damage bar, the flashes and the win markers; the
// rainbow health bar; the flipped camera.
#include "tests/battle/BattleKit.h"

#include "battle/CameraFlip.h"
#include "battle/HealthBarColorCycler.h"
#include "battle/RainbowColors.h"
#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <array>

using namespace td;
using namespace td::test;

namespace {
// Reads the six pips in order as one array, so a whole display can be compared at once. It looks
// at each pip's own active flag, so a hidden parent would not show up here.
std::array<bool, 6> BulletPips(UIController& ui) {
    const Ref<Image>* pips[6] = {&ui.bulletCharge1, &ui.bulletCharge2, &ui.bulletCharge3,
                                 &ui.bulletCharge4, &ui.bulletCharge5, &ui.bulletCharge6};
    std::array<bool, 6> shown{};
    for (int i = 0; i < 6; ++i) shown[static_cast<size_t>(i)] = (*pips[i])->gameObject().activeSelf();
    return shown;
}
}  // namespace

TEST(UIController, BulletPipsShowCountsZeroToSixAndIgnoreTheRest) {
    BattleKit kit;
    UIController& ui = *kit.p1->uiController;
    ui.UpdateBulletCharge(4);
    EXPECT_EQ(BulletPips(ui), (std::array<bool, 6>{true, true, true, true, false, false}));
    // Both counts lie outside 0 to 6 and must leave the display as it was. Starting from four pips
    // tells this apart from clamping: 7 clamped would light all six, -1 clamped would light none.
    ui.UpdateBulletCharge(7);
    ui.UpdateBulletCharge(-1);
    EXPECT_EQ(BulletPips(ui), (std::array<bool, 6>{true, true, true, true, false, false}));
    EXPECT_FALSE(ui.bulletFlasher->activeSelf());
    // Zero is a valid count that clears every pip, and it is also the one that starts the empty
    // flash; the calls before it left the overlay off.
    ui.UpdateBulletCharge(0);
    EXPECT_EQ(BulletPips(ui), (std::array<bool, 6>{}));
    EXPECT_TRUE(ui.bulletFlasher->activeSelf());
    // Just over the flash's one second, so its end has been reached.
    kit.StepSeconds(1.05);
    EXPECT_FALSE(ui.bulletFlasher->activeSelf());
}

// Timeline for each overlay: flash at 0 s, again at 0.6 s, checked at 1.2 s and 1.7 s. The first
// flash would end at 1.0 s, so an overlay still on at 1.2 s belongs to the second, which ends at
// 1.6 s.
TEST(UIController, AFlashStartedAgainStaysItsFullSecond) {
    struct Case {
        const char* what;
        // A pointer to member lets the same steps run on three different overlays; it is bound to
        // each case's own controller with .* below.
        Ref<GameObject> UIController::*overlay;
        void (*flash)(UIController&, float& health);
    };
    for (const Case& c : {Case{"bullets", &UIController::bulletFlasher, [](UIController& ui, float&) { ui.Run(ui.BulletFlash()); }},
                          Case{"shields", &UIController::blockFlasher, [](UIController& ui, float&) { ui.Run(ui.ShieldFlash()); }},
                          Case{"damage", &UIController::healthFlasher, [](UIController& ui, float& health) {
                                   // Health has to change on each call, because an unchanged value
                                   // starts no flash. It is passed by reference so the second call
                                   // goes on from the first: 30, 28, 26, well above the tenth
                                   // where the overlay would stay on.
                                   health -= 2;
                                   ui.UpdateHealth(health);
                               }}}) {
        BattleKit kit;
        UIController& ui = *kit.p1->uiController;
        float health = kit.h1->currentHealth;
        c.flash(ui, health);
        kit.StepSeconds(0.6);
        c.flash(ui, health);
        kit.StepSeconds(0.6);
        EXPECT_TRUE((ui.*c.overlay)->activeSelf()) << c.what << ": the earlier flash put out the later one";
        kit.StepSeconds(0.5);
        EXPECT_FALSE((ui.*c.overlay)->activeSelf()) << c.what;
    }
}

// Unlike the bullets, an empty shield count starts no flash by itself.
TEST(UIController, ShieldPipsShowZeroToThreeWithoutAFlash) {
    BattleKit kit;
    UIController& ui = *kit.p1->uiController;
    ui.UpdateShieldCharge(1);
    EXPECT_TRUE(ui.shieldCharge1->gameObject().activeSelf());
    EXPECT_FALSE(ui.shieldCharge2->gameObject().activeSelf());
    // Out-of-range counts again: clamping -1 would put out the first pip, clamping 4 would light
    // the third.
    ui.UpdateShieldCharge(-1);
    ui.UpdateShieldCharge(4);
    EXPECT_TRUE(ui.shieldCharge1->gameObject().activeSelf());
    EXPECT_FALSE(ui.shieldCharge3->gameObject().activeSelf());
    ui.UpdateShieldCharge(0);
    EXPECT_FALSE(ui.shieldCharge1->gameObject().activeSelf());
    EXPECT_FALSE(ui.blockFlasher->activeSelf());
}

TEST(UIController, DamageMovesTheBarAtOnceAndTheTrailingBarOverOneSecond) {
    BattleKit kit;
    UIController& ui = *kit.p1->uiController;
    ASSERT_FLOAT_EQ(ui.healthSlider->maxValue, 30);
    ASSERT_FLOAT_EQ(ui.damageIndicator->value(), 30);
    kit.h1->TakeDamage(3, "Light");
    EXPECT_FLOAT_EQ(ui.healthSlider->value(), 27);
    EXPECT_TRUE(ui.healthFlasher->activeSelf());
    kit.StepSeconds(0.5);
    // Halfway through the second the trailing bar has covered half of the drop from 30 to 27, so
    // 28.5. The tolerance allows for whole frames not landing exactly on 0.5 s.
    EXPECT_NEAR(ui.damageIndicator->value(), 28.5f, 0.1f);
    kit.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(ui.damageIndicator->value(), 27);
    // The damage flash ends after a real second.
    EXPECT_FALSE(ui.healthFlasher->activeSelf());
}

TEST(UIController, AtATenthOfTheBarTheLowHealthFlashStaysOn) {
    BattleKit kit;
    UIController& ui = *kit.p1->uiController;
    // 27 off 30 leaves 3, exactly a tenth, so this also pins that the boundary itself counts as
    // low.
    kit.h1->TakeDamage(27, "Light");
    ASSERT_FLOAT_EQ(ui.healthSlider->value(), 3);
    EXPECT_TRUE(UIController::TenPercentOfSlider(*ui.healthSlider));
    kit.StepSeconds(1.5);
    EXPECT_TRUE(ui.healthFlasher->activeSelf());
    // A further hit while already low, from 3 to 2: the end of any flash it starts must not put
    // the overlay out.
    kit.h1->TakeDamage(1, "Light");
    kit.StepSeconds(1.5);
    EXPECT_TRUE(ui.healthFlasher->activeSelf());
}

TEST(UIController, TheSameHealthAgainStartsNoFlash) {
    BattleKit kit;
    UIController& ui = *kit.p1->uiController;
    // The bar starts at 30, so this update changes nothing.
    ui.UpdateHealth(30);
    EXPECT_FALSE(ui.healthFlasher->activeSelf());
    // Values beyond the bar are kept within it.
    ui.UpdateHealth(-5);
    EXPECT_FLOAT_EQ(ui.healthSlider->value(), 0);
}

TEST(UIController, WinMarkersLightForOneAndTwoAndNeverGoOutHere) {
    BattleKit kit;
    UIController& ui = *kit.p1->uiController;
    EXPECT_FALSE(ui.winner1->activeSelf());
    ui.UpdateWinCount(1);
    EXPECT_TRUE(ui.winner1->activeSelf());
    EXPECT_FALSE(ui.winner2->activeSelf());
    // With one marker lit, neither 3 nor 0 may change anything: 3 does not light the second marker
    // and 0 does not put out the first.
    ui.UpdateWinCount(3);
    ui.UpdateWinCount(0);
    EXPECT_TRUE(ui.winner1->activeSelf());
    EXPECT_FALSE(ui.winner2->activeSelf());
    ui.UpdateWinCount(2);
    EXPECT_TRUE(ui.winner2->activeSelf());
}

TEST(UIController, EachHudStartsWithItsPlayersPointsAndSitsOnItsHalf) {
    BattleKit kit([](BattleKit& k) {
        // The points are set in the kit's setup callback, since the HUDs must show them without a
        // call to UpdateWinCount from the test.
        GameManager::Instance(k.world)->p1Points = 1;
        GameManager::Instance(k.world)->p2Points = 2;
    });
    UIController& one = *kit.p1->uiController;
    UIController& two = *kit.p2->uiController;
    EXPECT_TRUE(one.winner1->activeSelf());
    EXPECT_FALSE(one.winner2->activeSelf());
    EXPECT_TRUE(two.winner2->activeSelf());
    // The bars: PlayerOne's near the bottom edge, PlayerTwo's near the top edge, turned.
    int w = kit.world.input().screenWidth, h = kit.world.input().screenHeight;
    // Corner 0 is the bar's own bottom-left and corner 2 the one diagonally opposite; screen y
    // grows upward.
    auto c1 = one.healthSlider->gameObject().GetComponent<RectTransform>()->ScreenCorners(w, h);
    auto c2 = two.healthSlider->gameObject().GetComponent<RectTransform>()->ScreenCorners(w, h);
    EXPECT_LT(c1[0].y, h * 0.15f);
    EXPECT_GT(c2[0].y, h * 0.85f);
    // Turned 180 degrees: its bottom-left corner is at the top right.
    EXPECT_GT(c2[0].x, c2[2].x);
    EXPECT_GT(c2[0].y, c2[2].y);
}

TEST(HealthBarColorCycler, WithoutItsFillAndLabelItAsksForBothAndNeverCycles) {
    World world;
    world.log().echo = false;
    auto& cycler = world.CreateObject("Bar").AddComponent<HealthBarColorCycler>();
    world.Step(kDt);
    // One long frame gives a working cycle ample time to advance. The counts of exactly 1 also
    // show that the errors are not repeated on the second step.
    world.Step(1);
    EXPECT_EQ(world.log().CountText("healthBarFill", LogLevel::Error, true), 1);
    EXPECT_EQ(world.log().CountText("textToColor", LogLevel::Error, true), 1);
    EXPECT_EQ(cycler.currentColorIndex, 0);
}

TEST(HealthBarColorCycler, CyclesFromTheSecondColourUntilDisabled) {
    World world;
    auto& go = world.CreateObject("Bar");
    auto& fill = world.CreateObject("Fill", &go.transform).AddComponent<Image>();
    auto& label = world.CreateObject("Label", &go.transform).AddComponent<Text>();
    auto& cycler = go.AddComponent<HealthBarColorCycler>();
    cycler.healthBarFill = &fill;
    cycler.textToColor = &label;
    world.Step(kDt);
    // The index moves on before a colour is shown, so the first frame gives entry 1, not entry 0.
    EXPECT_EQ(fill.color, kRainbowColors[1]);
    EXPECT_EQ(label.color, kRainbowColors[1]);
    for (int i = 0; i < 12; ++i) world.Step(kDt);
    EXPECT_EQ(fill.color, kRainbowColors[2]);
    // Disabling ends the cycle for good: enabling again does not restart it, even over sixty
    // frames, when twelve were enough for the last change.
    cycler.SetEnabled(false);
    cycler.SetEnabled(true);
    for (int i = 0; i < 60; ++i) world.Step(kDt);
    EXPECT_EQ(fill.color, kRainbowColors[2]);
}

TEST(CameraFlip, TurnsTheUpperHalfSoSwipesMatchWhatTheTopPlayerSees) {
    // The upper camera sits behind PlayerTwo (at +z) looking toward -z.
    World world;
    auto& go = world.CreateObject("Flipped");
    go.transform.localPosition = {0, 5, 9};
    go.transform.SetEulerAngles({30, 180, 0});
    auto& cam = go.AddComponent<Camera>();
    go.AddComponent<CameraFlip>();
    world.Step(kDt);
    EXPECT_EQ(cam.viewport, (Rect{0, 0.5f, 1, 0.5f}));
    const int w = world.input().screenWidth, h = world.input().screenHeight;
    // A swipe toward the screen's left edge (x < 0) steps PlayerTwo to world -x:
    // that point must show toward the screen's left edge as well.
    Vec3 left = cam.WorldToScreenPoint({-2, 0, 3.5f}, w, h);
    Vec3 right = cam.WorldToScreenPoint({2, 0, 3.5f}, w, h);
    EXPECT_LT(left.x, w / 2.0f);
    EXPECT_GT(right.x, w / 2.0f);
    // A swipe toward the screen's top edge steps to +z, PlayerTwo's back row: it
    // shows nearer the top edge, where that player sits.
    Vec3 back = cam.WorldToScreenPoint({0, 0, 3.5f}, w, h);
    // Seen from z = 9, this point is 6.5 away along the floor and the back one 5.5. An upright
    // view from above would draw the farther point higher; the turned view must reverse that.
    Vec3 front = cam.WorldToScreenPoint({0, 0, 2.5f}, w, h);
    EXPECT_GT(back.y, front.y);
    EXPECT_GT(front.y, h / 2.0f) << "drawn in the upper half";
}

TEST(CameraFlip, AResizeMidBattleKeepsBothHalvesInProportionAndTheHudOnItsHalf) {
    BattleKit kit;
    Camera* upper = nullptr;
    Camera* lower = nullptr;
    for (Camera* cam : kit.world.FindObjectsOfType<Camera>()) {
        // The upper camera is known by its component, the lower by its exact viewport, so changing
        // the arena's lower viewport would fail the assertion below.
        if (cam->gameObject().GetComponent<CameraFlip>()) upper = cam;
        else if (cam->viewport == Rect{0, 0, 1, 0.5f}) lower = cam;
    }
    ASSERT_TRUE(upper && lower) << "the arena has a camera for each half";
    // Horizontal over vertical scale of a camera's projection: 1 / the aspect it draws for.
    auto shape = [&](Camera& cam) {
        const auto& in = kit.world.input();
        Mat4 p = cam.projectionMatrix(cam.Aspect(in.screenWidth, in.screenHeight));
        // The sign is dropped because a turned image can carry negative scales; just the
        // proportion matters here.
        return std::abs(p[0][0] / p[1][1]);
    };
    // Wide, tall and odd sizes: the half aspects are about 3.56, 1.125 and 2.004.
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{720, 1280}, std::pair{1001, 999}}) {
        kit.world.input().screenWidth = w;
        kit.world.input().screenHeight = h;
        // A frame must pass after the resize so that whatever is updated per frame has taken in
        // the new size before it is measured.
        kit.Step();
        float halfAspect = static_cast<float>(w) / (h / 2.0f);
        EXPECT_NEAR(shape(*upper), 1 / halfAspect, 1e-4) << w << "x" << h;
        EXPECT_NEAR(shape(*upper), shape(*lower), 1e-4) << w << "x" << h;
        // Player two's HUD lies in the new upper half, whole.
        auto corners = kit.world.Find("P2 HUD")->GetComponent<RectTransform>()->ScreenCorners(w, h);
        for (Vec2 c : corners) {
            // Half a pixel of slack for rounding: at height 999 the halves meet at 499.5.
            EXPECT_GE(c.y, h / 2.0f - 0.5f) << w << "x" << h;
            EXPECT_LE(c.y, h + 0.5f) << w << "x" << h;
            EXPECT_GE(c.x, -0.5f) << w << "x" << h;
            EXPECT_LE(c.x, w + 0.5f) << w << "x" << h;
        }
    }
}
