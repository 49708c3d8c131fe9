// UI layout, hit tests (turned panels included), buttons and rich text.
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace td;

namespace {
// The screen has exactly the canvas's reference resolution, so the scale factor is 1 and one
// layout unit is one pixel, with y counted up from the bottom edge. That lets the tests that use
// this fixture compare layout sizes directly with touch positions. Objects hang under this canvas
// unless a test names another parent.
struct UiFixture : ::testing::Test {
    World world;
    Ref<GameObject> canvas;
    void SetUp() override {
        world.input().screenWidth = 1080;
        world.input().screenHeight = 1920;
        auto& c = world.CreateObject("Canvas");
        c.AddComponent<Canvas>().referenceResolution = {1080, 1920};
        canvas = &c;
    }
    // Both anchors share one point, so sizeDelta is the whole size and not an addition to a
    // stretched area. The Image is what makes the object show up in hit tests. The pivot keeps its
    // default, so a test that wants the panel flush with a corner must set it.
    GameObject& Panel(const char* name, Vec2 anchor, Vec2 size, Transform* parent = nullptr) {
        auto& go = world.CreateObject(name, parent ? parent : &canvas->transform);
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.sizeDelta = size;
        go.AddComponent<Image>();
        return go;
    }
};
}  // namespace

TEST_F(UiFixture, AnchoredRectsAndTheScaleFactor) {
    auto& pad = Panel("pad", {1, 0}, {200, 100});
    auto& rt = *pad.GetComponent<RectTransform>();
    // With anchor and pivot both at the bottom right, the 200 x 100 pad covers x 880..1080 and y
    // 0..100. Corner 0 is the bottom left and corner 2 the top right.
    rt.pivot = {1, 0};
    auto corners = rt.ScreenCorners(1080, 1920);
    EXPECT_EQ(corners[0], Vec2(880, 0));
    EXPECT_EQ(corners[2], Vec2(1080, 100));
    // Half the resolution: everything halves.
    corners = rt.ScreenCorners(540, 960);
    // At a scale of 0.5 the pad is 100 x 50 and ends at x 540, so its left edge is at 440.
    EXPECT_NEAR(corners[0].x, 440, 1e-3);
    EXPECT_NEAR(corners[2].y, 50, 1e-3);
}

TEST_F(UiFixture, HitTestFindsTopmostAndHonoursTurnedPanels) {
    // The second player's panel: top half, turned half a turn.
    auto& top = world.CreateObject("P2 HUD", &canvas->transform);
    // This object gets no Image, so it turns its children without being hit itself.
    auto& trt = top.AddComponent<RectTransform>();
    trt.anchorMin = {0, 0.5f};
    trt.anchorMax = {1, 1};
    // With stretched anchors, a zero sizeDelta means exactly the anchored area: y 960..1920 over
    // the full width.
    trt.sizeDelta = {0, 0};
    trt.rotation = 180;
    // Bottom-left of the turned panel is the screen's top right.
    auto& pip = Panel("pip", {0, 0}, {100, 100}, &top.transform);
    // Half a turn about the panel's centre (540, 1440) takes its bottom-left corner (0, 960) to
    // (1080, 1920). The pip therefore covers x 980..1080 and y 1820..1920.
    pip.GetComponent<RectTransform>()->pivot = {0, 0};
    auto hits = world.ui().HitTest({1030, 1870});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->name, "pip");
    // This point is where the pip would be if the turn were ignored.
    EXPECT_TRUE(world.ui().HitTest({50, 1010}).empty());

    auto& cover = Panel("cover", {1, 1}, {300, 300});
    cover.GetComponent<RectTransform>()->pivot = {1, 1};
    hits = world.ui().HitTest({1030, 1870});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->name, "cover") << "later siblings draw on top";
    // The group takes the cover out of hit tests for the rest of the test, so the pip is the top
    // hit below.
    cover.AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(world.ui().HitTest({1030, 1870}).size(), 1u);

    // The topmost alone, across canvases: a canvas sorted above takes the point, one
    // that has nothing under it lets the next one answer.
    EXPECT_EQ(world.ui().TopHit({1030, 1870}), &pip);
    EXPECT_EQ(world.ui().TopHit({50, 1010}), nullptr);
    auto& overlay = world.CreateObject("Overlay");
    // The sort order, not the place among siblings, decides between canvases.
    overlay.AddComponent<Canvas>().sortOrder = 5;
    auto& banner = Panel("banner", {1, 1}, {50, 50}, &overlay.transform);
    banner.GetComponent<RectTransform>()->pivot = {1, 1};
    EXPECT_EQ(world.ui().TopHit({1060, 1900}), &banner);
    EXPECT_EQ(world.ui().HitTest({1060, 1900}).front(), &banner);
    // The point lies inside the pip but left of and below the banner's 50 x 50 corner.
    EXPECT_EQ(world.ui().TopHit({1000, 1840}), &pip) << "beside the banner, the panel canvas answers";
}

// Touches are queued and take effect in the next Step, so each stage is followed by a frame before
// the state or the click count is read.
TEST_F(UiFixture, ButtonClicksOnReleaseOverItself) {
    auto& go = Panel("button", {0.5f, 0.5f}, {200, 200});
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    // Just shown: a press this early (a double click's second half) is not taken.
    world.Step(0.016);
    world.touches().Down(9, {540, 960});
    world.Step(0.016);
    EXPECT_EQ(button.state(), ButtonState::Normal);
    // Releasing a press that was not taken gives no click either.
    world.touches().Up(9, {540, 960});
    world.Step(0.016);
    EXPECT_EQ(clicks, 0);
    // One step as long as the whole fresh period makes the button old enough to press.
    world.Step(Button::kFreshSeconds);
    world.touches().Down(1, {540, 960});
    world.Step(0.016);
    EXPECT_EQ(button.state(), ButtonState::Pressed);
    world.touches().Up(1, {540, 960});
    world.Step(0.016);
    EXPECT_EQ(clicks, 1);
    // Released elsewhere: no click.
    world.touches().Down(2, {540, 960});
    world.Step(0.016);
    // The move and the release arrive in the same frame, so the click must be judged by where the
    // finger lifts.
    world.touches().Move(2, {10, 10});
    world.touches().Up(2, {10, 10});
    world.Step(0.016);
    // One more frame, in which a late click would still be counted.
    world.Step(0.016);
    EXPECT_EQ(clicks, 1);
    // Not interactable: nothing.
    button.interactable = false;
    world.touches().Down(3, {540, 960});
    world.Step(0.016);
    world.touches().Up(3, {540, 960});
    world.Step(0.016);
    EXPECT_EQ(clicks, 1);
}

TEST(Text, RichTextRunsAndPlainText) {
    World world;
    auto& t = world.CreateObject("t").AddComponent<Text>();
    t.text = "<color=#FF0000>P1</color> SCORES!";
    auto runs = t.Runs();
    // The colour tag splits the text into two runs, and the second keeps its leading space.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "P1");
    EXPECT_EQ(runs[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(runs[1].text, " SCORES!");
    EXPECT_EQ(t.PlainText(), "P1 SCORES!");
    // Spaces are not counted: 2 for "P1" and 7 for "SCORES!", while the plain text has 10
    // characters.
    EXPECT_EQ(t.VisibleCharacterCount(), 9);
    t.text = "a <b>b</b> <color=#zz>c";  // a broken tag stays as text
    EXPECT_EQ(t.PlainText(), "a b <color=#zz>c");
    t.SetCharacterColors(Color(1, 1, 1, 1), 0.25f);
    // One colour for each visible character, so an index into the plain text does not fit this
    // list once there is a space.
    EXPECT_EQ(t.characterColors.size(), static_cast<size_t>(t.VisibleCharacterCount()));
    EXPECT_FLOAT_EQ(t.characterColors[0].a, 0.25f);
}

TEST(SliderTest, ClampsAndMovesItsFill) {
    World world;
    auto& fill = world.CreateObject("fill").AddComponent<RectTransform>();
    auto& s = world.CreateObject("bar").AddComponent<Slider>();
    s.fillRect = &fill;
    // The maximum is set before the value because SetValue clamps to the current range. 27 of 30
    // then puts the fill's right anchor at 0.9.
    s.SetMaxValue(30);
    s.SetValue(27);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.9f);
    s.SetValue(-5);
    EXPECT_FLOAT_EQ(s.value(), 0);
    s.SetValue(99);
    EXPECT_FLOAT_EQ(s.value(), 30);
}

TEST(CameraTest, RayThroughTheScreenCentreLooksForwardAndFlipKeepsIt) {
    World world;
    auto& go = world.CreateObject("cam");
    go.transform.localPosition = {0, 5, -10};
    auto& cam = go.AddComponent<Camera>();
    Ray r = cam.ScreenPointToRay({540, 960}, 1080, 1920);
    // The camera is not rotated, so the ray through the middle of the screen runs along +z.
    EXPECT_NEAR(r.direction.z, 1, 1e-4);
    // +x appears on the right of a camera looking along +z.
    Vec3 right = cam.WorldToScreenPoint({3, 5, 0}, 1080, 1920);
    EXPECT_GT(right.x, 540);
    // The mirror is multiplied on the right, so it negates y in view space before the projection.
    // A point at height 8, 3 above the camera, then lands below the middle line at 960.
    cam.SetProjectionMatrix(cam.projectionMatrix(cam.Aspect(1080, 1920)) * glm::scale(Mat4(1), Vec3(1, -1, 1)));
    Vec3 up = cam.WorldToScreenPoint({0, 8, 0}, 1080, 1920);
    EXPECT_LT(up.y, 960) << "the flipped camera draws the world upside down";
}

TEST(Canvas, TheReferenceWidthFitsOnNarrowScreensAndWideOnesKeepTheBlend) {
    World world;
    auto& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    // The halfway blend is the geometric mean of the width and height ratios, held down to the
    // width ratio where it would be larger. For 640 x 1440 the ratios are 0.593 and 0.75 and the
    // blend 0.667, which would leave only 960 units of width, so 0.593 is used. For 1920 x 1080
    // they are 1.778 and 0.5625, and the blend of 1 stands.
    struct Case {
        int w, h;
        float scale;
    };
    // A tall phone or a half seated side by side (640 x 1440) fits the reference width;
    // the reference shape and wide screens keep the halfway blend.
    for (Case c : {Case{640, 1440, 640.0f / 1080}, Case{1080, 2400, 1}, Case{1080, 1920, 1}, Case{720, 1280, 720.0f / 1080},
                   Case{1920, 1080, std::sqrt(1920.0f / 1080 * 1080.0f / 1920)}})
        EXPECT_NEAR(canvas.ScaleFactor(c.w, c.h), c.scale, 1e-4) << c.w << "x" << c.h;
}
