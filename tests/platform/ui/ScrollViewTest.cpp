// Scroll views: finger drags clamped at both ends, taps versus drags on buttons
// inside the content, inertia, the mouse wheel, and the normalised position.
#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace td;

namespace {
constexpr double kDt = 1.0 / 60;

void ExpectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

// A 1080 x 1920 screen at the canvas's own resolution (one unit is one pixel). The
// list: a 400 x 600 view in the middle (x 340..740, y 660..1260) whose 400 x 1800
// content starts flush with the view's top, so 1200 units of it are hidden.
struct ScrollFixture : ::testing::Test {
    World world;
    Ref<GameObject> canvas;
    void SetUp() override {
        world.log().echo = false;
        world.input().screenWidth = 1080;
        world.input().screenHeight = 1920;
        auto& c = world.CreateObject("Canvas");
        c.AddComponent<Canvas>().referenceResolution = {1080, 1920};
        canvas = &c;
    }
    ScrollView& List(const char* name, Vec2 viewCentre, Vec2 contentSize) {
        auto& view = world.CreateObject(name, &canvas->transform);
        auto& vrt = view.AddComponent<RectTransform>();
        vrt.anchoredPosition = viewCentre - Vec2(540, 960);
        vrt.sizeDelta = {400, 600};
        auto& sv = view.AddComponent<ScrollView>();
        auto& content = world.CreateObject(std::string(name) + " content", &view.transform);
        auto& crt = content.AddComponent<RectTransform>();
        crt.anchorMin = crt.anchorMax = crt.pivot = {0, 1};
        crt.sizeDelta = contentSize;
        content.AddComponent<Image>();
        sv.content = &crt;
        return sv;
    }
    ScrollView& List() { return List("List", {540, 960}, {400, 1800}); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    // A touch that goes down, moves in equal steps (one per frame) and lifts.
    void Swipe(int id, Vec2 from, Vec2 to, int steps, bool lift = true) {
        world.touches().Down(id, from);
        world.Step(kDt);
        for (int i = 1; i <= steps; ++i) {
            world.touches().Move(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            world.Step(kDt);
        }
        if (lift) {
            world.touches().Up(id, to);
            world.Step(kDt);
        }
    }
};
}  // namespace

TEST_F(ScrollFixture, DragFollowsTheFingerAndClampsAtBothEnds) {
    ScrollView& sv = List();
    RectTransform& content = *sv.content;
    world.Step(kDt);
    EXPECT_FLOAT_EQ(sv.normalizedPosition.y, 1);

    // Up 200 pixels (with a sideways wobble that a vertical list ignores).
    world.touches().Down(1, {540, 900});
    world.Step(kDt);
    world.touches().Move(1, {580, 1000});
    world.Step(kDt);
    world.touches().Move(1, {520, 1100});
    world.Step(kDt);
    EXPECT_TRUE(sv.isDragging());
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 200);
    EXPECT_FLOAT_EQ(content.anchoredPosition.x, 0);
    EXPECT_NEAR(sv.normalizedPosition.y, 1 - 200.0f / 1200, 1e-4);

    // Past the top: the content's top edge stops on the view's top edge.
    world.touches().Move(1, {520, 600});
    world.Step(kDt);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(sv.normalizedPosition.y, 1);
    // Far past the bottom: the bottom edge stops on the view's bottom edge.
    world.touches().Move(1, {520, 1900});
    world.Step(kDt);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 1200);
    EXPECT_FLOAT_EQ(sv.normalizedPosition.y, 0);
    // Coming back moves at once, not only after the finger undoes the overshoot.
    world.touches().Move(1, {520, 1800});
    world.Step(kDt);
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 1100);
    world.touches().Up(1, {520, 1800});
    world.Step(kDt);
    EXPECT_FALSE(sv.isDragging());
}

TEST_F(ScrollFixture, SmallContentSitsAtTheStartAndAMissingContentIdles) {
    // Both axes, content 200 x 300 placed with a gap on the left and at the top.
    ScrollView& sv = List("Small", {540, 960}, {200, 300});
    sv.horizontal = true;
    RectTransform& content = *sv.content;
    content.anchoredPosition = {100, -200};
    world.Step(kDt);
    ExpectNear(content.anchoredPosition, Vec2(0, 0), "moved to the start");
    Swipe(1, {540, 900}, {400, 700}, 4);
    Frames(10);
    ExpectNear(content.anchoredPosition, Vec2(0, 0), "stays at the start");
    EXPECT_EQ(sv.normalizedPosition, Vec2(0, 1));

    ScrollView& empty = List("Empty", {540, 300}, {400, 1800});
    world.Destroy(empty.content->gameObject());
    Frames(3);
    Swipe(2, {540, 300}, {540, 500}, 4);
    EXPECT_EQ(world.log().CountText("ScrollView 'Empty' has no content", LogLevel::Error, true), 1);
}

TEST_F(ScrollFixture, ATapClicksAButtonInTheContentAndADragDoesNot) {
    ScrollView& sv = List();
    // A 300 x 100 button near the content's top: screen y 1110..1210 at rest.
    auto& go = world.CreateObject("Buy", &sv.content->transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 1};
    rt.anchoredPosition = {0, -50};
    rt.sizeDelta = {300, 100};
    go.AddComponent<Image>();
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    world.Step(kDt);
    world.Step(Button::kFreshSeconds);

    struct Case {
        float travel;  // pixels upward, in three frames
        int clicks;
    };
    // The button moves with a dragged list, so a drag still lifts over it.
    const Case cases[] = {{0, 1}, {ScrollView::kDragThreshold - 4, 1}, {ScrollView::kDragThreshold + 2, 0}, {40, 0}};
    int id = 1;
    for (const Case& c : cases) {
        sv.SetNormalizedPosition({0, 1});
        clicks = 0;
        Swipe(id++, {540, 1150}, {540, 1150 + c.travel}, 3, false);
        if (c.clicks == 0) {
            EXPECT_EQ(button.state(), ButtonState::Normal) << "a drag keeps the button pressed, travel " << c.travel;
        }
        world.touches().Up(id - 1, {540, 1150 + c.travel});
        world.Step(kDt);
        EXPECT_EQ(clicks, c.clicks) << "travel " << c.travel;
    }

    // Scrolled out of sight above the view, the button can no longer be touched there.
    sv.SetNormalizedPosition({0, 1 - 400.0f / 1200});
    clicks = 0;
    Swipe(id++, {540, 1560}, {540, 1560}, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(world.ui().HitTest({540, 1560}).empty());
}

TEST_F(ScrollFixture, InertiaCarriesOnSlowsDownAndStopsAtTheEnd) {
    ScrollView& sv = List();
    RectTransform& content = *sv.content;
    auto& button = content.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    world.Step(kDt);
    world.Step(Button::kFreshSeconds);

    // A flick: 30 pixels a frame upward, then the finger lifts while moving.
    Swipe(1, {540, 700}, {540, 880}, 6);
    float v0 = sv.velocity.y, y0 = content.anchoredPosition.y;
    EXPECT_GT(v0, 600) << "the list does not keep the finger's speed";
    EXPECT_EQ(sv.velocity.x, 0);
    world.Step(kDt);
    EXPECT_NEAR(sv.velocity.y / v0, std::pow(sv.decelerationRate, kDt), 1e-4);
    EXPECT_NEAR(content.anchoredPosition.y - y0, sv.velocity.y * kDt, 1e-3);
    // A touch on the coasting list stops it, and is not a tap on what lies under it.
    Frames(5);
    Swipe(2, {540, 900}, {540, 900}, 0);
    EXPECT_EQ(sv.velocity, Vec2(0));
    EXPECT_EQ(clicks, 0);
    float stopped = content.anchoredPosition.y;
    Frames(10);
    EXPECT_EQ(content.anchoredPosition.y, stopped);

    // A slow-braking flick runs into the bottom end and stops there, also with the
    // game's time stopped: lists coast on unscaled time.
    world.time().timeScale = 0;
    sv.decelerationRate = 0.9f;
    Swipe(3, {540, 700}, {540, 880}, 6);
    int frames = 0;
    while (sv.velocity != Vec2(0) && frames < 600) {
        world.Step(kDt);
        ++frames;
    }
    EXPECT_LT(frames, 600) << "the list never stopped";
    EXPECT_FLOAT_EQ(content.anchoredPosition.y, 1200);
    EXPECT_FLOAT_EQ(sv.normalizedPosition.y, 0);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScrollFixture, WheelScrollsOnlyTheViewUnderThePointer) {
    ScrollView& left = List("Left", {240, 960}, {400, 1800});
    // A horizontal-only strip on the right: the vertical wheel moves it sideways.
    ScrollView& right = List("Right", {840, 960}, {1200, 600});
    right.horizontal = true;
    right.vertical = false;
    world.Step(kDt);

    struct Case {
        Vec2 notches;
        Vec2 at;
        Vec2 left, right;  // content positions afterwards
    };
    const Case cases[] = {
        {{0, -1}, {240, 960}, {0, 40}, {0, 0}},     // toward the user: on down the list
        {{0, 1}, {240, 960}, {0, 0}, {0, 0}},       // back up
        {{0, 2}, {240, 960}, {0, 0}, {0, 0}},       // nothing above the top
        {{0, -2}, {840, 960}, {0, 0}, {-80, 0}},    // the strip goes on to the right
        {{1, 0}, {840, 960}, {0, 0}, {-120, 0}},    // a sideways wheel too
        {{0, -3}, {540, 960}, {0, 0}, {-120, 0}},   // between the views: nothing
    };
    for (const Case& c : cases) {
        world.touches().Scroll(c.notches, c.at);
        world.Step(kDt);
        std::string what = std::to_string(c.notches.x) + "," + std::to_string(c.notches.y) + " at " + std::to_string(c.at.x);
        ExpectNear(left.content->anchoredPosition, c.left, "left list, " + what);
        ExpectNear(right.content->anchoredPosition, c.right, "right strip, " + what);
    }
    // The wheel is one frame's input.
    world.Step(kDt);
    EXPECT_EQ(world.input().scrollDelta, Vec2(0));
    ExpectNear(right.content->anchoredPosition, Vec2(-120, 0), "a wheel used twice");

    // A panel drawn over the left list takes the wheel there.
    auto& cover = world.CreateObject("Cover", &canvas->transform);
    auto& crt = cover.AddComponent<RectTransform>();
    crt.anchoredPosition = Vec2(240, 960) - Vec2(540, 960);
    crt.sizeDelta = {100, 100};
    cover.AddComponent<Image>();
    world.touches().Scroll({0, -1}, {240, 960});
    world.Step(kDt);
    ExpectNear(left.content->anchoredPosition, Vec2(0, 0), "under the cover");
    world.touches().Scroll({0, -1}, {240, 1200});
    world.Step(kDt);
    ExpectNear(left.content->anchoredPosition, Vec2(0, 40), "beside the cover");
}

TEST_F(ScrollFixture, NormalizedPositionRoundTrip) {
    ScrollView& sv = List();
    RectTransform& content = *sv.content;
    world.Step(kDt);
    struct Case {
        float set, reads, contentY;
    };
    const Case cases[] = {{0.25f, 0.25f, 900}, {0, 0, 1200}, {1, 1, 0}, {-3, 0, 1200}, {0.5f, 0.5f, 600}};
    for (const Case& c : cases) {
        sv.SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(sv.normalizedPosition.y, c.reads, 1e-5) << c.set;
        EXPECT_NEAR(content.anchoredPosition.y, c.contentY, 1e-3) << c.set;
    }
    // Written as a field, it moves the content at the next frame, and stops a fling.
    sv.velocity = {0, 500};
    sv.normalizedPosition.y = 0.75f;
    world.Step(kDt);
    EXPECT_NEAR(content.anchoredPosition.y, 300, 1e-3);
    EXPECT_EQ(sv.velocity, Vec2(0));
    // Moved by hand, and coasting on, the position follows the content.
    Swipe(1, {540, 900}, {540, 1020}, 2, false);
    EXPECT_NEAR(sv.normalizedPosition.y, 1 - 420.0f / 1200, 1e-4);
    world.touches().Up(1, {540, 1020});
    Frames(5);
    EXPECT_GT(content.anchoredPosition.y, 430);
    EXPECT_NEAR(sv.normalizedPosition.y, 1 - content.anchoredPosition.y / 1200, 1e-4);
}

TEST_F(ScrollFixture, ATurnedViewStillFollowsTheFinger) {
    // The second player's panels are turned half a turn: their lists too.
    ScrollView& sv = List();
    sv.GetComponent<RectTransform>()->rotation = 180;
    world.Step(kDt);
    // The content's own top edge (its top-left corner) on screen.
    auto top = [&] { return sv.content->ScreenCorners(1080, 1920)[3].y; };
    // Flush with the view's own top, which is the screen's lower edge of the view.
    EXPECT_NEAR(top(), 660, 1e-3);
    float before = top();
    Swipe(1, {540, 1000}, {540, 900}, 2, false);
    EXPECT_NEAR(top(), before - 100, 1e-3) << "the content moves with the finger on screen";
    EXPECT_NEAR(sv.normalizedPosition.y, 1 - 100.0f / 1200, 1e-4);
}
