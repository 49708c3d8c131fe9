// Seating choices, their names, and the window <-> screen mapping of each layout.
#include "platform/gl/Seating.h"

#include <algorithm>
#include <cmath>

namespace td {

namespace {
// Chooses how the window shows the game's screen and maps points, pixels and boxes between the
// two. Make derives the screen size from the window, and the mappings rely on those sizes
// agreeing. Across, coordinates pass through unchanged; side by side, the left side does too,
// while the right side uses the half turn (x, y) -> (w - x, 2h - y), which is its own inverse and
// so serves both directions.
struct Named {
    SeatingChoice choice;
    std::string_view name;
};
constexpr Named kNames[] = {
    {SeatingChoice::Auto, "auto"},
    {SeatingChoice::SideBySide, "sideBySide"},
    {SeatingChoice::Across, "across"},
};
}  // namespace

SeatingLayout LayoutFor(SeatingChoice choice, int windowWidth, int windowHeight) {
    switch (choice) {
        case SeatingChoice::SideBySide: return SeatingLayout::SideBySide;
        case SeatingChoice::Across: return SeatingLayout::Across;
        case SeatingChoice::Auto: break;
    }
    // A square window counts as across.
    return windowWidth > windowHeight ? SeatingLayout::SideBySide : SeatingLayout::Across;
}

SeatingChoice ToggledChoice(SeatingLayout shown) {
    return shown == SeatingLayout::SideBySide ? SeatingChoice::Across : SeatingChoice::SideBySide;
}

std::string_view SeatingName(SeatingChoice choice) {
    for (const Named& n : kNames)
        if (n.choice == choice) return n.name;
    return kNames[0].name;
}

bool ParseSeating(std::string_view text, SeatingChoice& out) {
    if (text == "side") {
        out = SeatingChoice::SideBySide;
        return true;
    }
    for (const Named& n : kNames)
        if (n.name == text) {
            out = n.choice;
            return true;
        }
    return false;
}

Seating Seating::Make(SeatingLayout layout, int windowWidth, int windowHeight) {
    Seating s;
    s.windowWidth = std::max(1, windowWidth);
    s.windowHeight = std::max(1, windowHeight);
    // A window one pixel wide has no two sides to show.
    s.layout = s.windowWidth < 2 ? SeatingLayout::Across : layout;
    bool side = s.layout == SeatingLayout::SideBySide;
    // A 1281 x 720 window gives a 640 x 1440 screen; window column 640 then belongs to neither
    // half.
    s.screenWidth = side ? s.windowWidth / 2 : s.windowWidth;
    s.screenHeight = side ? s.windowHeight * 2 : s.windowHeight;
    return s;
}

Vec2 Seating::ToScreen(Vec2 window) const {
    if (layout == SeatingLayout::Across) return window;
    auto w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight), half = static_cast<float>(screenWidth);
    if (window.x < w * 0.5f) {
        // The lower half ends just under the middle line (the game splits at y < h).
        return {std::clamp(window.x, 0.0f, half), std::clamp(window.y, 0.0f, std::nextafter(h, 0.0f))};
    }
    // Clamping y to [0, h] keeps the result in [h, 2h], the upper half. In a 1280 x 720 window,
    // (1200, 100) becomes (80, 1340).
    float x = std::clamp(window.x, w - half, w), y = std::clamp(window.y, 0.0f, h);
    return {w - x, 2 * h - y};
}

Vec2 Seating::ToWindow(Vec2 screen) const {
    if (layout == SeatingLayout::Across) return screen;
    auto w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
    // A point exactly at h belongs to the upper half, matching the split ToScreen keeps.
    if (screen.y < h) return screen;
    return {w - screen.x, 2 * h - screen.y};
}

bool Seating::PixelShownAt(int windowX, int windowY, int& screenX, int& screenY) const {
    if (layout == SeatingLayout::Across || windowX < screenWidth) {
        screenX = windowX;
        screenY = windowY;
        return true;
    }
    if (windowX < windowWidth - screenWidth) return false;
    // Turned half a turn: right to left and top to bottom.
    screenX = windowWidth - 1 - windowX;
    // Pixel indices need the extra -1 that points do not: in a 1280 x 720 window, pixel (1279, 0)
    // shows (0, 1439).
    screenY = 2 * windowHeight - 1 - windowY;
    return true;
}

PixelRect Seating::WindowRectOf(int half, const PixelRect& r) const {
    if (!Turned(half)) return r;
    // (x, y) -> (w - x, 2h - y): a half turn about the middle of the window's top edge.
    return {windowWidth - r.x - r.width, 2 * windowHeight - r.y - r.height, r.width, r.height};
}

bool Seating::Reaches(int half, int y0, int y1) const {
    if (layout == SeatingLayout::Across) return true;
    // The row range is half open, so one ending exactly at windowHeight does not reach the upper
    // half.
    return half == 0 ? y0 < windowHeight : y1 > windowHeight;
}

bool Seating::ScreenBoxIn(int half, float x0, float y0, float x1, float y1, float out[4]) const {
    auto w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight), side = static_cast<float>(screenWidth);
    float lo = 0, hi = w;
    if (layout == SeatingLayout::SideBySide) {
        // Each side is screenWidth wide, which leaves an odd middle column out of both.
        lo = half == 0 ? 0 : w - side;
        hi = half == 0 ? side : w;
    }
    x0 = std::max(x0, lo);
    x1 = std::min(x1, hi);
    y0 = std::max(y0, 0.0f);
    y1 = std::min(y1, h);
    // Written as a negation so that a NaN edge is rejected along with empty boxes.
    if (!(x0 < x1 && y0 < y1)) return false;
    if (!Turned(half)) {
        out[0] = x0, out[1] = y0, out[2] = x1, out[3] = y1;
        return true;
    }
    // The turn swaps near and far edges, so x1 and y1 give the new minimum: at 1280 x 720, x 700
    // to 800 becomes 480 to 580.
    out[0] = w - x1, out[1] = 2 * h - y1, out[2] = w - x0, out[3] = 2 * h - y0;
    return true;
}

}  // namespace td
