// The renderer seated side by side, end to end (see PixelShot.h): the game's screen
// in two halves drawn straight into the two sides of the window, the upper half
// turned half a turn, with its kept backdrop, its bloom and the session's overlays.
#include "tests/platform/gl/PixelShot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

using namespace td;
using namespace td::testing;

TEST(RendererSeatingPixels, BloomLiesAroundTheBodyThatGlows) {
    // Bloom (graphics hardware's glow) is added from a picture of its own, once per
    // half: on the right side it must be turned with the half it belongs to. A
    // glowing body off to one side of the upper half's view: its glow lies around
    // it, and the place the glow would land unturned shows plain sky.
    Picture pic = Shoot(
        [](World& world) {
            world.app().screenSharedByTwo = true;
            PlainSky(world);
            world.renderSettings().ambient = Color(0, 0, 0);
            AddCamera(world, "Lower", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 0.5f});
            AddCamera(world, "Upper", {0, 100, -5}, {0, 0, 0}, {0, 0.5f, 1, 0.5f});
            auto neon = MakeMaterial("Neon", Color(0, 0, 0));
            neon->SetColor("_EmissionColor", Color(1, 0, 1));
            AddShape(world, "Glowing", PrimitiveMesh::Sphere, {-1.2f, 100.8f, 0}, neon).transform.localScale = Vec3(0.5f);
        },
        [](DesktopSession& session) {
            session.renderer().glowMode = GlRenderer::GlowMode::Bloom;
            SeatSideBySide();
        });
    ASSERT_EQ(pic.width, 320);
    // The body's box on the right side.
    int x0 = 320, y0 = 240, x1 = -1, y1 = -1;
    for (int y = 0; y < 240; ++y)
        for (int x = 160; x < 320; ++x)
            if (Color c = pic.At(x, y); c.r > 0.7f && c.b > 0.7f && c.g < 0.45f) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, x0) << "the glowing body is not on the right side";
    int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, reach = (x1 - x0) / 2 + 4;
    const Color sky = kSky;
    for (auto [x, y] : {std::pair{cx - reach, cy}, {cx + reach, cy}, {cx, cy - reach}, {cx, cy + reach}})
        EXPECT_GT(pic.At(x, y).r, sky.r + 0.05f) << "no glow beside the body at " << x << "," << y;
    // Turned half round about the right side's centre: where an unturned glow would lie.
    int mx = 160 + 320 - 1 - cx, my = 240 - 1 - cy;
    ASSERT_GT(std::abs(mx - cx) + std::abs(my - cy), 3 * reach) << "the body sits too near the centre for this test";
    EXPECT_TRUE(Near(pic.At(mx, my), kSky, 0.03f)) << "glow where the body is not: the add was not turned";
}

TEST(RendererSeatingPixels, ShowsTheUpperHalfTurnedOnTheRight) {
    // The game's screen split in colours: the lower half red with a yellow corner at
    // its bottom left, the upper half blue with a green corner at its bottom left.
    // F2 before the first frame seats the players side by side in that very frame:
    // the 321 x 240 window shows a 160 x 480 screen, its lower half on the left as
    // it is, its upper half on the right turned half a turn (the green corner at the
    // top right; a mirror would put it at the top left), one black column between.
    auto solid = [](World& world, const char* name, Rect viewport, Color color, int depth) {
        auto& cam = AddCamera(world, name, {0, 0, -5}, {0, 0, 0}, viewport);
        cam.clear = CameraClear::SolidColor;
        cam.background = color;
        cam.depth = depth;
    };
    Picture pic = Shoot(
        [&](World& world) {
            world.app().screenSharedByTwo = true;
            solid(world, "Lower", {0, 0, 1, 0.5f}, Color(1, 0, 0), 0);
            solid(world, "Upper", {0, 0.5f, 1, 0.5f}, Color(0, 0, 1), 0);
            solid(world, "LowerCorner", {0, 0, 0.25f, 0.125f}, Color(1, 1, 0), 1);
            solid(world, "UpperCorner", {0, 0.5f, 0.25f, 0.125f}, Color(0, 1, 0), 1);
        },
        [](DesktopSession&) { SeatSideBySide(); },
        1, 321, 240);
    ASSERT_EQ(pic.width, 321) << "the screenshot is not what the window shows";
    ASSERT_EQ(pic.height, 240);
    const Color red(1, 0, 0), blue(0, 0, 1), yellow(1, 1, 0), green(0, 1, 0), black(0, 0, 0);
    struct Spot {
        const char* what;
        int x, y;
        Color want;
    };
    const Spot spots[] = {
        {"the lower half on the left", 100, 120, red},
        {"the lower half's top on the left's top", 100, 238, red},
        {"the lower half's bottom left corner", 10, 10, yellow},
        {"the upper half on the right", 200, 120, blue},
        {"the upper half's bottom left corner, turned to the top right", 310, 230, green},
        {"the right half's top left (a mirror's green corner)", 171, 230, blue},
        {"the right half's bottom right (a corner not turned)", 310, 10, blue},
        {"the middle column", 160, 120, black},
    };
    for (const Spot& s : spots) EXPECT_TRUE(Near(pic.At(s.x, s.y), s.want)) << s.what;
}

TEST(RendererSeatingPixels, TheKeptBackdropIsTurnedLikeTheDrawnOne) {
    // Two sky cameras, one per half, under a sky red below and blue above: the first
    // frame draws the backdrop itself, later ones copy it from the kept layer into
    // each side of the window. The upper half must come out turned both ways alike
    // (its blue top at the window's bottom right).
    auto shoot = [](int frames, long* copied) {
        DesktopSession* open = nullptr;
        Picture pic = Shoot(
            [](World& world) {
                world.app().screenSharedByTwo = true;
                SplitSky(world);
                AddCamera(world, "Lower", {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 0.5f}).clear = CameraClear::Skybox;
                AddCamera(world, "Upper", {0, 0, 0}, {0, 0, 0}, {0, 0.5f, 1, 0.5f}).clear = CameraClear::Skybox;
            },
            [&](DesktopSession& session) {
                open = &session;
                SeatSideBySide();
            },
            frames, 320, 240, [&](int) {
                if (open) *copied = std::max(*copied, open->renderer().stats().layerPixelsCopied);
            });
        return pic;
    };
    // The most pixels a frame copied from the layer (none once it lies in the window).
    long copiedFirst = 0, copiedLater = 0;
    Picture first = shoot(1, &copiedFirst), later = shoot(5, &copiedLater);
    ASSERT_EQ(first.width, 320);
    ASSERT_EQ(later.width, 320);
    EXPECT_EQ(copiedFirst, 0) << "the first frame draws its backdrop itself";
    EXPECT_GT(copiedLater, 0) << "the later frame did not copy the backdrop from the layer";
    auto bluer = [](Color c) { return c.b > c.r + 0.2f; };
    auto redder = [](Color c) { return c.r > c.b + 0.2f; };
    for (const Picture* pic : {&first, &later}) {
        const char* which = pic == &first ? "first frame" : "later frame";
        EXPECT_TRUE(bluer(pic->At(80, 230))) << which << ": the left side's top shows the lower half's sky above";
        EXPECT_TRUE(redder(pic->At(80, 10))) << which << ": the left side's bottom shows the lower half's sky below";
        EXPECT_TRUE(bluer(pic->At(240, 10))) << which << ": the upper half's sky above belongs at the right side's bottom";
        EXPECT_TRUE(redder(pic->At(240, 230))) << which << ": the upper half's sky below belongs at the right side's top";
    }
    int differing = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            if (!Near(first.At(x, y), later.At(x, y), 0.03f)) ++differing;
    EXPECT_EQ(differing, 0) << "the copied backdrop differs from the one drawn";
}

TEST(RendererSeatingPixels, OverlaysOnEitherSideAreDrawnOverAFreshBackdrop) {
    // The help cards, drawn by the session in the window's own pixels over both
    // sides, half see-through: each frame the backdrop under them must be put back
    // first, or they darken frame by frame. The card on the right lies over the
    // screen's upper half, turned.
    auto shoot = [](int frames) {
        return Shoot(
            [](World& world) {
                world.app().screenSharedByTwo = true;
                PlainSky(world);
                AddCamera(world, "Lower", {0, 0, -5}, {0, 0, 0}, {0, 0, 1, 0.5f}).clear = CameraClear::Skybox;
                AddCamera(world, "Upper", {0, 0, -5}, {0, 0, 0}, {0, 0.5f, 1, 0.5f}).clear = CameraClear::Skybox;
            },
            [](DesktopSession& session) {
                session.showHelp = true;
                SeatSideBySide();
            },
            frames, 320, 240);
    };
    Picture early = shoot(2), late = shoot(8);
    ASSERT_EQ(early.width, 320);
    ASSERT_EQ(late.width, 320);
    int differing = 0;
    for (int y = 0; y < early.height; ++y)
        for (int x = 0; x < early.width; ++x)
            // (0, 0) holds the marker of the window's keep probe in the frames that ask.
            if ((x || y) && !Near(early.At(x, y), late.At(x, y), 0.02f)) ++differing;
    EXPECT_EQ(differing, 0) << "the overlays were drawn over what they drew in the frames before";
}

// A renderer's further materials draw the mesh again over its first: an opaque coat
// covers the body, a see-through one tints it, and an empty slot changes nothing.
