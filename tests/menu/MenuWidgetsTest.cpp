// The menu's small widgets: the section hint, the pulse, the hold button, the
// bouncing buttons, the slide-in panel, the endless background and the web-address
// button.
#include "menu/BounceAnimation.h"
#include "menu/ButtonPulse.h"
#include "menu/EndlessScroll.h"
#include "menu/HoldButtonState.h"
#include "menu/ScrollToSection.h"
#include "menu/SlideInAnimation.h"
#include "menu/URLOpener.h"
#include "platform/core/UrlOpener.h"
#include "platform/ui/PointerEvents.h"
#include "tests/menu/WidgetKit.h"

#include <cmath>
#include <memory>

namespace td::test {

// Puts each widget into a small scene of its own, steps the frames and compares alpha, scale,
// position, sprite, texture offset or log lines with values worked out from the widget's fields.
// The load callback builds the objects and hands out Refs, which the test body uses afterwards.
// Expected moments are derived from fields such as flashInterval or slideDuration, so changed
// defaults move the checks along with them. Where frame rounding matters, a test steps to just
// before and just after the moment or allows about a frame of tolerance.
TEST(ScrollToSection, PressingTheHintTwiceScrollsOnceAndFadesItOut) {
    WidgetKit kit;
    Ref<ScrollToSection> hint;
    Ref<ButtonPulse> pulse;
    kit.LoadList([&](World& w, ScrollView& sv) {
        GameObject& button = MenuKit::AddUi(w, "Hint", sv.gameObject(), {100, 50});
        auto& group = button.AddComponent<CanvasGroup>();
        // The blinking glow over the hint, with its own opacity.
        GameObject& glow = MenuKit::AddUi(w, "Glow", button, {100, 50});
        auto& p = glow.AddComponent<ButtonPulse>();
        p.canvasGroup = &glow.AddComponent<CanvasGroup>();
        auto& h = button.AddComponent<ScrollToSection>();
        h.scrollRect = &sv;
        h.buttonCanvasGroup = &group;
        h.buttonPulse = &p;
        hint = &h;
        pulse = &p;
    });
    EXPECT_TRUE(pulse->isPulsing);
    kit.StepSeconds(0.2);
    // The presses are tried on a hint that has finished setting itself up, for which 0.2 seconds
    // must be enough.
    ASSERT_TRUE(hint->initializationComplete);
    int scrolls = 0;
    double began = kit.world.time().time;
    // Taken before the press, so the descent is still counted although its first frame is stepped
    // ahead of the loop.
    float last = kit.Position();
    hint->ScrollToTarget();
    kit.Step();
    // Lands one frame into the first scroll and must not start another.
    hint->ScrollToTarget();
    // The jump lasts |0.5 - 1| / scrollSpeed game seconds; count the descents started.
    bool descending = false;
    while (kit.world.time().time - began < 1) {
        kit.Step();
        // The margin of 1e-4 keeps rounding noise in the position from passing for movement.
        bool now = kit.Position() < last - 1e-4f;
        // Adds one only on the frame where falling begins. Falling flags of 0, 1, 1, 0 give 1,
        // while a scroll that stopped and set off again, 0, 1, 0, 1, would give 2.
        scrolls += now && !descending;
        descending = now;
        last = kit.Position();
    }
    EXPECT_EQ(scrolls, 1);
    EXPECT_NEAR(kit.Position(), hint->targetPosition, 1e-3);
    EXPECT_FALSE(hint->isScrollingToTarget);
    // Faded out at the scroll's speed, then no longer hit-testable; the pulse stopped.
    kit.StepSeconds(1 / hint->fadeSpeedOnScroll);
    EXPECT_NEAR(hint->buttonCanvasGroup->alpha, 0, 1e-5);
    EXPECT_FALSE(hint->buttonCanvasGroup->blocksRaycasts);
    EXPECT_FALSE(pulse->isPulsing);
    // Back at the top it comes back and pulses again.
    kit.list->SetVerticalNormalizedPosition(1);
    kit.Step();
    EXPECT_EQ(kit.Position(), 1);
    EXPECT_FALSE(hint->buttonUsed);
    kit.StepSeconds(1 / hint->fadeSpeedOnScroll + 0.1);
    EXPECT_NEAR(hint->buttonCanvasGroup->alpha, 1, 1e-5);
    EXPECT_TRUE(hint->buttonCanvasGroup->interactable);
    EXPECT_TRUE(pulse->isPulsing);
}

TEST(ButtonPulse, IsOffAndOnForHalfASecondEachAndStaysOffWhenStopped) {
    MenuKit kit;
    Ref<ButtonPulse> pulse;
    kit.Load([&](World& w) {
        GameObject& go = MenuKit::AddUi(w, "Pulse", MenuKit::AddCanvas(w), {10, 10});
        auto& p = go.AddComponent<ButtonPulse>();
        p.canvasGroup = &go.AddComponent<CanvasGroup>();
        pulse = &p;
    });
    // StepSeconds takes a duration, so the time already spent is subtracted to arrive at game time
    // 10. The marks below count from the StartPulsing call made there.
    kit.StepSeconds(10 - kit.world.time().time);
    pulse->StartPulsing();
    double start = kit.world.time().time;
    const float interval = pulse->flashInterval;
    struct Mark {
        float after;
        float alpha;
    };
    // The marks sit 0.02 seconds to either side of a switch. With an interval of 0.5 the alpha is
    // 0 at 0.48, 1 at 0.52, still 1 at 0.98, 0 at 1.02 and 1 again at 1.52.
    for (Mark m : {Mark{interval - 0.02f, 0}, Mark{interval + 0.02f, 1}, Mark{2 * interval - 0.02f, 1}, Mark{2 * interval + 0.02f, 0},
                   Mark{3 * interval + 0.02f, 1}}) {
        // Steps to a moment counted from the start, so the frame rounding of one mark is not
        // carried into the next.
        kit.StepSeconds(start + m.after - kit.world.time().time);
        EXPECT_EQ(pulse->canvasGroup->alpha, m.alpha) << "at " << m.after;
    }
    // Stopped while the glow is at 1, so the 0 expected below has to come from the stop itself.
    // Four intervals leave room for a pulse still running to show again.
    pulse->StopPulsing();
    kit.StepSeconds(4 * interval);
    EXPECT_EQ(pulse->canvasGroup->alpha, 0);
}

TEST(HoldButtonState, ThePressedLookLastsAtLeastTheHoldTime) {
    struct Case {
        float held;
        float pressedAfterRelease;  // seconds the pressed look stays after the release
    };
    // The two cases lie on either side of a hold time of 0.5 seconds. After 0.2 seconds held, 0.3
    // remain to be shown; after a full second nothing remains, and the normal sprite returns with
    // the release.
    for (Case c : {Case{0.2f, 0.3f}, Case{1.0f, 0}}) {
        SCOPED_TRACE(c.held);
        MenuKit kit;
        auto normal = std::make_shared<Sprite>(Sprite{"Normal"});
        auto pressed = std::make_shared<Sprite>(Sprite{"Pressed"});
        Ref<Image> image;
        Ref<HoldButtonState> hold;
        kit.Load([&](World& w) {
            GameObject& go = MenuKit::AddUi(w, "Hold", MenuKit::AddCanvas(w), {300, 300});
            image = &go.AddComponent<Image>();
            image->sprite = normal;
            go.AddComponent<Button>();
            auto& h = go.AddComponent<HoldButtonState>();
            h.normalSprite = normal;
            h.pressedSprite = pressed;
            hold = &h;
        });
        kit.Press(kit.ScreenCentre());
        EXPECT_EQ(image->sprite, pressed);
        // One frame short of the hold, because the release is taken in by the step after Up, and
        // that step adds the last frame.
        kit.StepSeconds(c.held - kit.dt);
        kit.world.touches().Up(0, kit.ScreenCentre());
        double released = kit.world.time().time;
        kit.Step();
        EXPECT_NEAR(hold->pointerDownTimer, c.held, kit.dt + 1e-4);
        if (c.pressedAfterRelease > 0) {
            // Stops about two frames before the look should end, where the pressed sprite must
            // still show; the three steps after the check carry it over the end.
            kit.StepSeconds(released + c.pressedAfterRelease - kit.world.time().time - 2 * kit.dt);
            EXPECT_EQ(image->sprite, pressed);
            kit.Step(3);
        }
        EXPECT_EQ(image->sprite, normal);
        EXPECT_EQ(kit.Logged("Button image component is missing!", LogLevel::Error), 0);
    }
}

TEST(HoldButtonState, ReportsAButtonWithoutAnImage) {
    MenuKit kit;
    kit.Load([](World& w) { MenuKit::AddUi(w, "Hold", MenuKit::AddCanvas(w), {10, 10}).AddComponent<HoldButtonState>(); });
    // The object was given no Image, and this must be reported once.
    EXPECT_EQ(kit.Logged("Button image component is missing!", LogLevel::Error), 1);
}

TEST(BounceAnimation, ButtonsPopInAndTheMainButtonPopsOutRevealingThem) {
    MenuKit kit;
    Ref<BounceAnimation> main, revealed;
    kit.Load([&](World& w) {
        GameObject& canvas = MenuKit::AddCanvas(w);
        GameObject& hidden = MenuKit::AddUi(w, "Revealed", canvas, {200, 100});
        hidden.AddComponent<Image>();
        auto& b = hidden.AddComponent<Button>();
        revealed = &hidden.AddComponent<BounceAnimation>();
        // Switched off while the scene is built, so its pop-in waits until the main button
        // activates it.
        hidden.SetActive(false);
        GameObject& go = MenuKit::AddUi(w, "Main", canvas, {200, 100});
        // A size other than 1 shows that the pop-out is relative to the button's own scale and
        // does not assume 1.
        go.GetComponent<RectTransform>()->scale = {2, 2};
        go.AddComponent<Image>();
        go.AddComponent<Button>();
        auto& m = go.AddComponent<BounceAnimation>();
        m.isMainButton = true;
        m.buttonsToActivate = {&b};
        main = &m;
    });
    const float half = main->animationDuration / 2, over = main->overshootAmount;
    RectTransform& mainRt = *main->GetComponent<RectTransform>();
    EXPECT_EQ(mainRt.scale, Vec2(2));
    // Lets the button grow older than kFreshSeconds before the tap.
    kit.StepSeconds(Button::kFreshSeconds);
    kit.Tap(kit.ScreenCentre());
    kit.StepSeconds(half - kit.dt);
    // Halfway through, the button has shrunk by the overshoot share: from scale 2, an overshoot of
    // 0.2 would give 2 * 0.8 = 1.6. From there it goes on to zero.
    EXPECT_NEAR(mainRt.scale.x, 2 * (1 - over), 0.05);
    // Capped at 60 frames, so a button that never switches itself off fails the checks below and
    // does not hang the test.
    for (int frame = 0; frame < 60 && main->gameObject().activeSelf(); ++frame) kit.Step();
    EXPECT_NEAR(mainRt.scale.x, 0, 1e-6);
    ASSERT_TRUE(revealed->gameObject().activeSelf());
    RectTransform& rt = *revealed->GetComponent<RectTransform>();
    EXPECT_EQ(revealed->targetScale, Vec3(1));
    // Grows past its size by the overshoot, then settles on it.
    kit.Step(static_cast<int>(std::lround(half / kit.dt)));
    EXPECT_NEAR(rt.scale.x, 1 + over, 1e-3);
    kit.StepSeconds(half + kit.dt);
    EXPECT_EQ(rt.scale, Vec2(1));
}

TEST(SlideInAnimation, JumpsByItsOffsetAndSlidesBackWhenEnabled) {
    MenuKit kit;
    Ref<SlideInAnimation> slide;
    kit.Load([&](World& w) {
        GameObject& go = MenuKit::AddUi(w, "Panel", MenuKit::AddCanvas(w), {200, 100});
        go.GetComponent<RectTransform>()->anchoredPosition = {10, 20};
        auto& s = go.AddComponent<SlideInAnimation>();
        s.positionOffset = {-400, 0};
        slide = &s;
    });
    RectTransform& rt = *slide->GetComponent<RectTransform>();
    // The second round opens the panel again. Had the widget taken its shifted place for its
    // resting place, the panel would no longer end at (10, 20).
    for (int opening = 0; opening < 2; ++opening) {
        // The full jump puts x at 10 - 400 = -390. The limit of -350 leaves room for movement
        // already made in the first frames.
        EXPECT_LT(rt.anchoredPosition.x, 10 - 400 * 0.9f);
        kit.StepSeconds(slide->slideDuration / 2);
        // Half the time covers half the way, so x is near 10 - 200 = -190, with 20 units allowed
        // on either side.
        EXPECT_NEAR(rt.anchoredPosition.x, 10 - 400 * 0.5f, 400 * 0.05f);
        kit.StepSeconds(slide->slideDuration / 2 + kit.dt);
        EXPECT_EQ(rt.anchoredPosition, Vec2(10, 20));
        slide->gameObject().SetActive(false);
        slide->gameObject().SetActive(true);
    }
}

TEST(EndlessScroll, SlidesItsOwnPatternAlongItsAngleWithinOneTile) {
    struct Case {
        float angle;
        Vec2 speed;
    };
    // Each axis has its own speed, multiplied by the cosine or sine of the angle. At 90 degrees
    // the cosine is about 0 and the y speed is 0, so that pattern stands still; at 180 degrees it
    // runs backwards.
    for (Case c : {Case{0, {0.5f, 0}}, Case{90, {0.5f, 0}}, Case{45, {0.8f, 0.8f}}, Case{180, {0.7f, 0}}}) {
        SCOPED_TRACE(c.angle);
        MenuKit kit;
        auto shared = MakeMaterial("Pattern");
        shared->mainTexture = "dots";
        Ref<EndlessScroll> scroll;
        kit.Load([&](World& w) {
            GameObject& go = MenuKit::AddUi(w, "Backdrop", MenuKit::AddCanvas(w), {10, 10});
            go.AddComponent<Image>().material = shared;
            auto& e = go.AddComponent<EndlessScroll>();
            e.angle = c.angle;
            e.scrollSpeed = c.speed;
            e.imageSize = {50, 25};
            scroll = &e;
        });
        Image& image = *scroll->GetComponent<Image>();
        // The widget must work on its own copy of the material, or its scrolling would move the
        // pattern of everything else that uses the shared one.
        ASSERT_NE(image.material, shared);
        EXPECT_EQ(image.material->mainTexture, "dots");
        kit.Step();
        double start = kit.world.time().time;
        // Read together with the start time, so movement from earlier frames is part of the
        // starting value and not of the distance.
        Vec2 offset0 = scroll->offset;
        kit.StepSeconds(3);
        float r = c.angle * 3.14159265f / 180;
        Vec2 travelled = c.speed * Vec2(std::cos(r), std::sin(r)) * static_cast<float>(kit.world.time().time - start);
        for (int axis = 0; axis < 2; ++axis) {
            // Whole tiles are dropped and the sign is kept. From offset 0, 0.5 per second for 3
            // seconds gives 1.5 and leaves 0.5, while 0.7 at 180 degrees gives -2.1 and leaves
            // -0.1.
            EXPECT_NEAR(image.material->mainTextureOffset[axis], std::fmod(offset0[axis] + travelled[axis], 1.0f), 1e-3);
            EXPECT_LT(std::abs(image.material->mainTextureOffset[axis]), 1);
        }
        EXPECT_EQ(shared->mainTextureOffset, Vec2(0));
        // The imageSize set above does not change the tiling.
        EXPECT_EQ(image.material->mainTextureScale, Vec2(1));
    }
}

TEST(EndlessScroll, ReportsAnObjectWithoutAnImage) {
    MenuKit kit;
    kit.Load([](World& w) { MenuKit::AddUi(w, "Backdrop", MenuKit::AddCanvas(w), {10, 10}).AddComponent<EndlessScroll>(); });
    // Several frames, to show that the error is reported once and not again on each update.
    kit.Step(3);
    EXPECT_EQ(kit.Logged("EndlessScrollWithTiling script requires an Image component", LogLevel::Error), 1);
}

namespace {
// Stands in for the platform's browser: it keeps the addresses it is given and reports success, so
// the test can see what would have been opened.
struct FakeBrowser : UrlOpener {
    std::vector<std::string> opened;
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};
}  // namespace

TEST(URLOpener, OpensOnlyWebAddressesAndNothingWithoutABrowser) {
    struct Case {
        const char* url;
        bool web;
    };
    // The scheme is matched whatever its case, and it is not enough by itself: an address without
    // a host or with a space in it is refused like a foreign scheme.
    const Case cases[] = {{"https://thumbduel.example/news", true}, {"HTTP://example.org", true}, {"ftp://example.org", false},
                          {"javascript:alert(1)", false},          {"file:///etc/passwd", false}, {"", false},
                          {"https://", false},                      {"https://a b", false}};
    for (bool browser : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.url << (browser ? " with" : " without") << " a browser");
            // A new world for each case, so its log and list of opened addresses start out empty.
            MenuKit kit;
            auto fake = std::make_shared<FakeBrowser>();
            // The fake exists in both rounds but is plugged in for one of them, so its list can be
            // checked either way.
            if (browser) kit.world.app().urlOpener = fake;
            Ref<URLOpener> opener;
            kit.Load([&](World& w) { opener = &w.CreateObject("Link").AddComponent<URLOpener>(); });
            opener->urlToOpen = c.url;
            opener->OpenURL();
            bool opens = c.web && browser;
            EXPECT_EQ(fake->opened.size(), opens ? 1u : 0u);
            // The app records an accepted address even when there is no browser to show it, so
            // this count depends on the address alone.
            EXPECT_EQ(kit.world.app().openedUrls().size(), c.web ? 1u : 0u);
            EXPECT_EQ(kit.world.log().CountText(c.url, LogLevel::Info, true) > 0, c.web);
            EXPECT_EQ(kit.world.log().CountText("only http and https", LogLevel::Warning, true), c.web ? 0 : 1);
            EXPECT_EQ(kit.world.log().CountText("was not opened", LogLevel::Info, true), c.web && !browser ? 1 : 0);
        }
    }
}

}  // namespace td::test
