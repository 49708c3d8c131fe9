// Looks the players' colours up in the loadout and makes them readable on screen (see PlayerColors.h).
#include "match/PlayerColors.h"

#include "match/LoadOutManager.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace td {

Color PlayerColors::Loadout(const World& world, int playerNumber) {
    const LoadOutManager* holder = LoadOutManager::Instance(world);
    std::string_view name = playerNumber == 1 ? (holder ? std::string_view(holder->p1ColorName) : LoadOutManager::kFirstP1Color)
                                              : (holder ? std::string_view(holder->p2ColorName) : LoadOutManager::kFirstP2Color);
    const LoadOutManager::PlayerColor* colour = LoadOutManager::FindColor(name);
    // An unknown name falls back to the table's first row, so the table must hold at least one
    // entry.
    if (!colour) colour = &LoadOutManager::PlayerColors()[0];
    return Color::FromBytes(colour->r, colour->g, colour->b);
}

Color PlayerColors::OnScreen(const World& world, int playerNumber) { return Readable(Loadout(world, playerNumber)); }

float PlayerColors::Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Pure blue has y = 0.0722, so t = 0.2278 / 0.9278, about 0.246, and the result is about (0.246,
// 0.246, 1) with luminance 0.3. Past the early return y is below 0.3, so the divisor stays above
// 0.7.
Color PlayerColors::Readable(Color c) {
    float y = Luminance(c);
    if (y >= kLeastLuminance) return c;
    // Mixing with white by t raises the luminance to y + t (1 - y).
    float t = (kLeastLuminance - y) / (1 - y);
    // The white carries the alpha of `c`, so the mix leaves transparency as it was.
    return Lerp(c, Color(1, 1, 1, c.a), t);
}

// Pure green (0.7152) gets the near-black text, pure red (0.2126) gets white.
Color PlayerColors::TextOn(Color back) { return Luminance(back) > 0.45f ? Color(0.02f, 0.02f, 0.06f, 1) : Color::White(); }

std::string PlayerColors::Hex(Color c) {
    // Clamping first keeps each part within two hex digits; 0.5 becomes 127.5, rounds to 128 and
    // prints as 80.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

}  // namespace td
