// The twelve-colour rainbow cycled by the computer player's indicator, by the
// rainbow health bar and by the computer's dancer, in that order; and the rule
// that keeps those cycles from ever showing player one's colour.
#pragma once

#include "platform/core/Math.h"

#include <array>
#include <span>

namespace td {

inline constexpr std::array<Color, 12> kRainbowColors = {
    Color::FromBytes(31, 254, 254),  Color::FromBytes(38, 254, 31),  Color::FromBytes(221, 254, 31),
    Color::FromBytes(254, 111, 31),  Color::FromBytes(254, 75, 31),  Color::FromBytes(254, 31, 68),
    Color::FromBytes(254, 31, 95),   Color::FromBytes(254, 31, 240), Color::FromBytes(110, 31, 254),
    Color::FromBytes(31, 32, 254),   Color::FromBytes(31, 135, 254), Color::FromBytes(255, 255, 255),
};

// A cycle colour closer than this to player one's (straight-line distance of red,
// green and blue, each 0..1) would read as player one's and is skipped: "Blue"
// keeps "Violet" and "Light Blue" out, "Fusia" both oranges and "Pink", while
// "Default" and "Light Blue" (0.47 apart) still tell apart.
inline constexpr float kRainbowClearance = 0.45f;

// True when `shown` would read as `avoid`. A colour with alpha 0 (a player never
// coloured) is nothing to avoid.
constexpr bool ReadsAs(Color shown, Color avoid) {
    if (avoid.a <= 0) return false;
    float dr = shown.r - avoid.r, dg = shown.g - avoid.g, db = shown.b - avoid.b;
    return dr * dr + dg * dg + db * db < kRainbowClearance * kRainbowClearance;
}

// The index after `current` (wrapping round the table) whose colour does not read
// as `avoid`. The table and its order stay as they are; only what is shown skips.
// When every colour would read as `avoid`, the plain next one.
constexpr int NextRainbowIndex(std::span<const Color> table, int current, Color avoid) {
    const int n = static_cast<int>(table.size());
    if (n == 0) return 0;
    for (int step = 1; step <= n; ++step) {
        int i = ((current + step) % n + n) % n;
        if (!ReadsAs(table[static_cast<size_t>(i)], avoid)) return i;
    }
    return ((current + 1) % n + n) % n;
}

}  // namespace td
