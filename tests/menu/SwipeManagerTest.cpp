// The two-page swiper: the 100-pixel threshold in both directions, the indicator,
// the indicator's tap, and the waiting page out of sight on narrow screens.
#include "menu/SwipeManager.h"

#include "platform/ui/PointerEvents.h"
#include "tests/menu/MenuKit.h"

namespace td::test {

namespace {
// Drags, taps and direct calls are played against a real SwipeManager in a loaded world, and the
// resting places of both pages and the indicator are then read back. BuildSwiper makes the objects
// and returns references to them, and SwiperKit loads them and runs one frame before a test
// begins. A drag or tap only starts a slide, so a test has to let the slide's time pass before it
// checks final positions. The screen size test loads its own world, because the size has to be set
// first.
struct Swiper {
    Ref<SwipeManager> swiper;
    Ref<RectTransform> a, b, indicator;
};

// A full-screen swiper over two full-screen pages and a small indicator near the bottom.
Swiper BuildSwiper(World& w) {
    Swiper out;
    GameObject& canvas = MenuKit::AddCanvas(w);
    GameObject& area = MenuKit::AddUi(w, "Pages", canvas, Vec2(0));
    area.GetComponent<RectTransform>()->Stretch();
    area.AddComponent<Image>().color = Color(0, 0, 0, 0);
    // The first pass finds out.a empty and stores PageA there, and the second stores PageB in
    // out.b, so the order of the names matters.
    for (const char* name : {"PageA", "PageB"}) {
        GameObject& page = MenuKit::AddUi(w, name, area, Vec2(0));
        page.GetComponent<RectTransform>()->Stretch();
        page.AddComponent<Image>();
        (out.a ? out.b : out.a) = page.GetComponent<RectTransform>();
    }
    // Parented to the canvas and not to the swiped area, so the indicator does not travel with the
    // pages.
    GameObject& dot = MenuKit::AddUi(w, "Indicator", canvas, Vec2(40, 40));
    dot.GetComponent<RectTransform>()->anchoredPosition = {0, -800};
    dot.AddComponent<Image>();
    out.indicator = dot.GetComponent<RectTransform>();
    // The fields are filled in after the component is added but before the world's next step.
    auto& swiper = area.AddComponent<SwipeManager>();
    swiper.PanelA = out.a;
    swiper.PanelB = out.b;
    swiper.circleIndicator = out.indicator;
    out.swiper = &swiper;
    return out;
}

struct SwiperKit : MenuKit {
    Swiper s;
    SwiperKit() {
        Load([this](World& w) { s = BuildSwiper(w); });
        Step();
    }
    // A negative dx drags left. The finger gets there in two moves and lifts where the second
    // ended: -300 from x 540 passes 390 and ends at 240.
    void Drag(float dx) {
        Vec2 from = ScreenCentre();
        Press(from);
        MoveTo(from + Vec2(dx / 2, 0));
        MoveTo(from + Vec2(dx, 0));
        Release(from + Vec2(dx, 0));
    }
    // The extra 0.05 seconds carries the clock past the end of the slide, so positions can be
    // compared exactly.
    void Settle() { StepSeconds(SwipeManager::kSlideSeconds + 0.05); }
    // Half the canvas's width: a page's centre there is wholly off screen.
    float CanvasWidth() {
        auto layout = RectTransform::LayoutOf(Object("Canvas"), world.input().screenWidth, world.input().screenHeight);
        return layout.rect.width;
    }
};
}  // namespace

TEST(SwipeManager, TurnsThePageOnlyForDragsOfAHundredPixels) {
    struct Case {
        bool startOnB;
        float dx;
        bool showsA;
    };
    // The limit is inclusive: from the first page -99 stays and -100 turns, from the second 99
    // stays and 100 turns. A long enough drag the wrong way changes nothing.
    const Case cases[] = {
        {false, -99, true}, {false, -100, false}, {false, -300, false}, {false, 100, true},
        {true, 99, false},  {true, 100, true},    {true, -100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from B " << c.startOnB << ", drag " << c.dx);
        SwiperKit kit;
        // The second page is reached by a real drag, and the assertion ends the test if that
        // failed, since the case would then start from the wrong page.
        if (c.startOnB) {
            kit.Drag(-200);
            kit.Settle();
            ASSERT_FALSE(kit.s.swiper->isPanelAVisible);
        }
        kit.Drag(c.dx);
        kit.Settle();
        EXPECT_EQ(kit.s.swiper->isPanelAVisible, c.showsA);
        Vec2 shown = (c.showsA ? kit.s.a : kit.s.b)->anchoredPosition;
        Vec2 away = (c.showsA ? kit.s.b : kit.s.a)->anchoredPosition;
        EXPECT_EQ(shown, Vec2(0));
        // The absolute value covers both sides: the first page leaves to the left, the second
        // waits on the right.
        EXPECT_NEAR(std::abs(away.x), kit.CanvasWidth(), 1e-3);
        EXPECT_EQ(kit.s.indicator->anchoredPosition.x, c.showsA ? -SwipeManager::kIndicatorX : SwipeManager::kIndicatorX);
    }
}

TEST(SwipeManager, SwipingRightOnTheFirstPageOnlyMovesTheIndicator) {
    SwiperKit kit;
    // Moved off its resting place first, as otherwise its return could not be seen.
    kit.s.indicator->anchoredPosition.x = 30;
    kit.Drag(150);
    // Part way: the indicator moves, the pages stay.
    EXPECT_GT(kit.s.indicator->anchoredPosition.x, -SwipeManager::kIndicatorX);
    EXPECT_LT(kit.s.indicator->anchoredPosition.x, 30);
    kit.Settle();
    EXPECT_EQ(kit.s.indicator->anchoredPosition.x, -SwipeManager::kIndicatorX);
    EXPECT_EQ(kit.s.indicator->anchoredPosition.y, -800);
    EXPECT_EQ(kit.s.a->anchoredPosition, Vec2(0));
    EXPECT_EQ(kit.s.b->anchoredPosition, kit.s.swiper->panelBOffScreenRight);
}

TEST(SwipeManager, TappingTheIndicatorTogglesThePage) {
    SwiperKit kit;
    // Corner 0 plus half the dot's 40 units in each direction is its middle.
    Vec2 dot = kit.s.indicator->ScreenCorners(1080, 1920)[0] + Vec2(20, 20);
    for (bool showsA : {false, true, false}) {
        kit.StepSeconds(Button::kFreshSeconds);
        kit.Tap(dot);
        kit.Settle();
        // The indicator has moved to its other side, so the next tap needs its new position.
        dot = kit.s.indicator->ScreenCorners(1080, 1920)[0] + Vec2(20, 20);
        EXPECT_EQ(kit.s.swiper->isPanelAVisible, showsA);
        EXPECT_EQ((showsA ? kit.s.a : kit.s.b)->anchoredPosition, Vec2(0));
    }
}

TEST(SwipeManager, TheWaitingPageIsOutOfSightOnAnyScreen) {
    for (Vec2 screen : {Vec2(1080, 1920), Vec2(540, 1920), Vec2(720, 2400), Vec2(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        // A plain MenuKit, since SwiperKit loads in its constructor, before the screen size could
        // be changed.
        MenuKit kit;
        kit.world.input().screenWidth = static_cast<int>(screen.x);
        kit.world.input().screenHeight = static_cast<int>(screen.y);
        Swiper s;
        kit.Load([&](World& w) { s = BuildSwiper(w); });
        kit.Step();
        auto corners = s.b->ScreenCorners(kit.world.input().screenWidth, kit.world.input().screenHeight);
        // The left edge may fall short of the screen's right edge by half a pixel at most: 1079.5
        // passes on a width of 1080.
        EXPECT_GE(corners[0].x, screen.x - 0.5f);
        // Sent out to the left, the first page is as far out on the other side.
        s.swiper->OnCircleIndicatorClick();
        kit.StepSeconds(SwipeManager::kSlideSeconds + 0.05);
        corners = s.a->ScreenCorners(kit.world.input().screenWidth, kit.world.input().screenHeight);
        EXPECT_LE(corners[1].x, 0.5f);
    }
}

TEST(SwipeManager, SwitchedOffItTurnsNoPage) {
    SwiperKit kit;
    kit.s.swiper->SetEnabled(false);
    // Three times the threshold, a drag that turns the page when the swiper is enabled.
    kit.Drag(-300);
    kit.Settle();
    EXPECT_TRUE(kit.s.swiper->isPanelAVisible);
    EXPECT_EQ(kit.s.a->anchoredPosition, Vec2(0));
}

}  // namespace td::test
