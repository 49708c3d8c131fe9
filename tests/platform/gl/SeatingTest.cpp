// The seating's pure parts, without a window: which layout a choice gives, the
// stored names, the game's screen size, and the window <-> screen mapping of both
// layouts at even, odd and portrait sizes, checked against the rule of which screen
// pixel each window pixel shows, which the renderer's placing of the halves follows.
#include "platform/gl/Seating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace td;

namespace {

const char* NameOf(SeatingLayout layout) { return layout == SeatingLayout::SideBySide ? "side by side" : "across"; }

// Small windows, every pixel of which a test can walk: even, odd and portrait.
struct SmallWindow {
    SeatingLayout layout;
    int width, height;
    std::string What() const { return std::string(NameOf(layout)) + " at " + std::to_string(width) + "x" + std::to_string(height); }
};
constexpr SmallWindow kSmallWindows[] = {
    {SeatingLayout::SideBySide, 16, 9},
    {SeatingLayout::SideBySide, 17, 9},
    {SeatingLayout::SideBySide, 9, 16},
    {SeatingLayout::Across, 17, 9},
};

}  // namespace

TEST(Seating, ChoiceGivesTheLayoutThatFitsTheWindow) {
    struct Case {
        SeatingChoice choice;
        int width, height;
        SeatingLayout want;
    };
    const Case cases[] = {
        {SeatingChoice::Auto, 1280, 720, SeatingLayout::SideBySide},
        {SeatingChoice::Auto, 1920, 1080, SeatingLayout::SideBySide},
        {SeatingChoice::Auto, 720, 1280, SeatingLayout::Across},
        {SeatingChoice::Auto, 800, 800, SeatingLayout::Across},
        {SeatingChoice::SideBySide, 720, 1280, SeatingLayout::SideBySide},
        {SeatingChoice::Across, 1280, 720, SeatingLayout::Across},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutFor(c.choice, c.width, c.height), c.want) << SeatingName(c.choice) << " at " << c.width << "x" << c.height;
}

TEST(Seating, NamesReadBackAndF2ChoosesTheOtherLayout) {
    for (SeatingChoice c : {SeatingChoice::Auto, SeatingChoice::SideBySide, SeatingChoice::Across}) {
        SeatingChoice read = c == SeatingChoice::Auto ? SeatingChoice::Across : SeatingChoice::Auto;
        EXPECT_TRUE(ParseSeating(SeatingName(c), read)) << SeatingName(c);
        EXPECT_EQ(read, c) << SeatingName(c);
    }
    EXPECT_EQ(SeatingName(SeatingChoice::SideBySide), "sideBySide");
    SeatingChoice side = SeatingChoice::Auto;
    EXPECT_TRUE(ParseSeating("side", side)) << "the command line's short name";
    EXPECT_EQ(side, SeatingChoice::SideBySide);
    for (const char* bad : {"", "Side", "sidebyside", "portrait", "auto "}) {
        SeatingChoice kept = SeatingChoice::Across;
        EXPECT_FALSE(ParseSeating(bad, kept)) << "'" << bad << "'";
        EXPECT_EQ(kept, SeatingChoice::Across) << "a name not read changed the choice: '" << bad << "'";
    }
    EXPECT_EQ(ToggledChoice(SeatingLayout::SideBySide), SeatingChoice::Across);
    EXPECT_EQ(ToggledChoice(SeatingLayout::Across), SeatingChoice::SideBySide);
}

TEST(Seating, ScreenIsHalfAsWideAndTwiceAsTallSideBySide) {
    struct Case {
        SeatingLayout layout;
        int width, height;
        SeatingLayout shown;
        int screenWidth, screenHeight, gap;
    };
    const Case cases[] = {
        {SeatingLayout::SideBySide, 1280, 720, SeatingLayout::SideBySide, 640, 1440, -1},
        {SeatingLayout::SideBySide, 1281, 721, SeatingLayout::SideBySide, 640, 1442, 640},
        {SeatingLayout::SideBySide, 720, 1280, SeatingLayout::SideBySide, 360, 2560, -1},
        {SeatingLayout::SideBySide, 3, 5, SeatingLayout::SideBySide, 1, 10, 1},
        // One pixel wide has no two sides: shown across.
        {SeatingLayout::SideBySide, 1, 100, SeatingLayout::Across, 1, 100, -1},
        {SeatingLayout::Across, 1281, 721, SeatingLayout::Across, 1281, 721, -1},
    };
    for (const Case& c : cases) {
        Seating s = Seating::Make(c.layout, c.width, c.height);
        std::string what = std::string(NameOf(c.layout)) + " at " + std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(s.layout, c.shown) << what;
        EXPECT_EQ(s.screenWidth, c.screenWidth) << what;
        EXPECT_EQ(s.screenHeight, c.screenHeight) << what;
        // The middle column of an odd width shows nothing.
        for (int x : {c.gap, c.gap - 1, c.gap + 1}) {
            int sx = -1, sy = -1;
            EXPECT_EQ(s.PixelShownAt(x, 0, sx, sy), x != c.gap || c.gap < 0) << what << ", window column " << x;
        }
    }
}

TEST(Seating, WindowPointsLandInTheHalfTheirSideShows) {
    struct Case {
        const char* what;
        SeatingLayout layout;
        int width, height;
        Vec2 window, screen;
    };
    const Case cases[] = {
        {"left half as it is", SeatingLayout::SideBySide, 1280, 720, {100, 200}, {100, 200}},
        {"left half, bottom left corner", SeatingLayout::SideBySide, 1280, 720, {0, 0}, {0, 0}},
        {"right half turned", SeatingLayout::SideBySide, 1280, 720, {1000, 300}, {280, 1140}},
        {"right half, bottom left corner: the screen's top right", SeatingLayout::SideBySide, 1280, 720, {640, 0}, {640, 1440}},
        {"right half, top right corner: the upper half's bottom left", SeatingLayout::SideBySide, 1280, 720, {1280, 720}, {0, 720}},
        {"a drag below the right half stays on the upper half", SeatingLayout::SideBySide, 1280, 720, {1000, -50}, {280, 1440}},
        {"a drag past the right edge stays on the upper half", SeatingLayout::SideBySide, 1280, 720, {1400, 300}, {0, 1140}},
        {"a drag past the left edge stays on the lower half", SeatingLayout::SideBySide, 1280, 720, {-30, 300}, {0, 300}},
        {"odd width: the middle column's left part", SeatingLayout::SideBySide, 1281, 721, {640.25f, 10}, {640, 10}},
        {"odd width: the middle column's right part", SeatingLayout::SideBySide, 1281, 721, {640.75f, 10}, {640, 1432}},
        {"odd width: the right half", SeatingLayout::SideBySide, 1281, 721, {1280.5f, 720.5f}, {0.5f, 721.5f}},
        {"portrait side by side", SeatingLayout::SideBySide, 720, 1280, {700, 1000}, {20, 1560}},
        {"across: the window is the screen", SeatingLayout::Across, 1280, 720, {1000, 700}, {1000, 700}},
        {"across: outside points are kept", SeatingLayout::Across, 1280, 720, {-5, 900}, {-5, 900}},
    };
    for (const Case& c : cases) {
        Seating s = Seating::Make(c.layout, c.width, c.height);
        EXPECT_EQ(s.ToScreen(c.window), c.screen) << c.what;
    }
    // The left half's top edge is still the lower half: the game splits at y < height.
    Seating s = Seating::Make(SeatingLayout::SideBySide, 1280, 720);
    for (float y : {719.5f, 720.0f, 900.0f}) {
        Vec2 p = s.ToScreen({100, y});
        EXPECT_LT(p.y, 720.0f) << "a point at y " << y << " on the left half left the lower half";
        EXPECT_GT(p.y, 719.0f) << y;
    }
}

TEST(Seating, EachWindowPixelShowsTheScreenPixelATouchOnItLandsOn) {
    // Every window pixel shows the screen pixel under it by ToScreen, and ToWindow
    // takes every screen pixel's centre back to its window pixel: each screen pixel
    // is shown once, where a touch on it lands. Small sizes, every pixel.
    for (const SmallWindow& c : kSmallWindows) {
        Seating s = Seating::Make(c.layout, c.width, c.height);
        std::string what = c.What();
        std::vector<int> shown(static_cast<size_t>(s.screenWidth) * static_cast<size_t>(s.screenHeight), 0);
        for (int wy = 0; wy < c.height; ++wy)
            for (int wx = 0; wx < c.width; ++wx) {
                int sx = -1, sy = -1;
                if (!s.PixelShownAt(wx, wy, sx, sy)) {
                    EXPECT_EQ(wx, c.width / 2) << what << ": only the odd width's middle column shows nothing";
                    continue;
                }
                Vec2 centre(static_cast<float>(wx) + 0.5f, static_cast<float>(wy) + 0.5f);
                Vec2 under = s.ToScreen(centre);
                ASSERT_EQ(sx, static_cast<int>(std::floor(under.x))) << what << ", window pixel " << wx << "," << wy;
                ASSERT_EQ(sy, static_cast<int>(std::floor(under.y))) << what << ", window pixel " << wx << "," << wy;
                ASSERT_EQ(s.ToWindow(under), centre) << what << ", window pixel " << wx << "," << wy;
                ++shown[static_cast<size_t>(sy * s.screenWidth + sx)];
            }
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], 1) << what << ", screen pixel " << i % static_cast<size_t>(s.screenWidth) << ","
                                   << i / static_cast<size_t>(s.screenWidth);
    }
}

TEST(Seating, EachHalfDrawsItsPixelsWhereTheWindowShowsThemAndNoneOnTheOtherSide) {
    // The renderer draws the screen into the window once per half: each screen pixel,
    // drawn as its own half, lands on the window pixel that shows it; drawn as the
    // other half it lands above the window. An overlay's window pixel notes the
    // screen pixel it covers, in its own half only.
    for (const SmallWindow& c : kSmallWindows) {
        Seating s = Seating::Make(c.layout, c.width, c.height);
        std::string what = c.What();
        for (int wy = 0; wy < c.height; ++wy)
            for (int wx = 0; wx < c.width; ++wx) {
                int sx = -1, sy = -1;
                if (!s.PixelShownAt(wx, wy, sx, sy)) continue;
                int own = s.Halves() == 2 && sy >= c.height ? 1 : 0;
                std::string at = what + ", window pixel " + std::to_string(wx) + "," + std::to_string(wy);
                ASSERT_EQ(s.WindowRectOf(own, {sx, sy, 1, 1}), (PixelRect{wx, wy, 1, 1})) << at;
                EXPECT_TRUE(s.Reaches(own, sy, sy + 1)) << at;
                float box[4];
                ASSERT_TRUE(s.ScreenBoxIn(own, static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(wx + 1),
                                          static_cast<float>(wy + 1), box))
                    << at;
                EXPECT_EQ(box[0], static_cast<float>(sx)) << at;
                EXPECT_EQ(box[1], static_cast<float>(sy)) << at;
                EXPECT_EQ(box[2], static_cast<float>(sx + 1)) << at;
                EXPECT_EQ(box[3], static_cast<float>(sy + 1)) << at;
                if (s.Halves() == 1) continue;
                int other = 1 - own;
                EXPECT_GE(s.WindowRectOf(other, {sx, sy, 1, 1}).y, c.height) << at << " drawn as the other half";
                EXPECT_FALSE(s.Reaches(other, sy, sy + 1)) << at;
                EXPECT_FALSE(s.ScreenBoxIn(other, static_cast<float>(wx), static_cast<float>(wy), static_cast<float>(wx + 1),
                                           static_cast<float>(wy + 1), box))
                    << at;
            }
    }
}
