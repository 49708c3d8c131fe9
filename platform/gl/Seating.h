// How the two players sit at a desktop window, and the mapping between the window
// and the game's screen. The game always plays on a phone lying between two
// players: its screen is split at half its height, player one below, player two
// above with their half drawn turned half a turn. The window shows that screen in
// one of two layouts:
//   Across       the phone's own layout, the game's screen is the window (for a
//                window between two players, or a portrait one);
//   SideBySide   for two players sitting side by side at a monitor: the game plays
//                on a virtual phone of half the window's width and twice its height,
//                so each half is the size of a window half. The lower half is shown
//                in the window's left half as it is, the upper half in the right
//                half turned half a turn, so both read upright from the bottom edge.
// Window and screen points are pixels with y from the bottom edge. Pure functions,
// no GL: the renderer's placing of the halves (GlRenderer) and the input mapping
// (DesktopInput) follow them.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <string_view>

namespace td {

// The choice a player makes (F2, the command line, the local store).
enum class SeatingChoice : uint8_t { Auto, SideBySide, Across };
// The layout a window shows.
enum class SeatingLayout : uint8_t { Across, SideBySide };

// Auto is side by side in a window wider than tall, else across.
SeatingLayout LayoutFor(SeatingChoice choice, int windowWidth, int windowHeight);
// What F2 makes of the layout on show: the other one, chosen outright.
SeatingChoice ToggledChoice(SeatingLayout shown);
// The names the local store keeps: "auto", "sideBySide", "across".
std::string_view SeatingName(SeatingChoice choice);
// Reads those names, and the command line's short "side"; false for anything else.
bool ParseSeating(std::string_view text, SeatingChoice& out);

// A rectangle of whole pixels, y from the bottom edge.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct Seating {
    SeatingLayout layout = SeatingLayout::Across;
    int windowWidth = 1, windowHeight = 1;
    // The game's screen: the window across; half the window's width (rounded down,
    // at least 1) and twice its height side by side.
    int screenWidth = 1, screenHeight = 1;

    static Seating Make(SeatingLayout layout, int windowWidth, int windowHeight);

    // The screen point under a window point. Side by side, the window's left half
    // shows the lower half and the right half the upper one; a point is kept in the
    // half the window side it lies on shows (a drag past the window's top edge stays
    // its player's touch), and the column left between the sides by an odd width
    // counts to the nearer side.
    Vec2 ToScreen(Vec2 window) const;
    // The window point showing a screen point (the inverse of ToScreen within the halves).
    Vec2 ToWindow(Vec2 screen) const;
    // The pixel of the screen that window pixel (x, y) shows. False for the one
    // column an odd width leaves between the halves, which shows black.
    bool PixelShownAt(int windowX, int windowY, int& screenX, int& screenY) const;

    // The screen is drawn straight into the window in Halves() pieces: across one,
    // the screen as it is; side by side two, half 0 (the lower) as it is and half 1
    // (the upper) turned half a turn, each drawn over the whole screen.
    int Halves() const { return layout == SeatingLayout::SideBySide ? 2 : 1; }
    bool Turned(int half) const { return layout == SeatingLayout::SideBySide && half == 1; }
    // The window rectangle that screen rectangle `r` is drawn into as `half`. The
    // part of `r` in the other half lands above the window's top edge, out of sight,
    // so a half never draws into the other one's side of the window.
    PixelRect WindowRectOf(int half, const PixelRect& r) const;
    // Whether screen rows [y0, y1) reach into `half`.
    bool Reaches(int half, int y0, int y1) const;
    // The screen box that the part of window box [x0, x1) x [y0, y1) on `half`'s
    // side shows (something drawn in the window's own pixels, an overlay, covers
    // those screen pixels); false when the box misses that side.
    bool ScreenBoxIn(int half, float x0, float y0, float x1, float y1, float out[4]) const;
};

}  // namespace td
