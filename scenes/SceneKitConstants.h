// The numbers and colours every scene builder shares: turns, the UI's reference
// screen and the game's neon accent. (The players' colours are the loadout's:
// match/PlayerColors.h.)
#pragma once

#include "platform/core/Math.h"

#include <numbers>

namespace td::kit {

// Half and full turns in radians, for poses that swing (sin(kPi * n)) or cycle
// (sin(kTau * n)) over a state's normalised time n.
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTau = 2 * kPi;

// Every canvas is laid out in reference pixels of a portrait phone and scaled to
// the screen by width and height equally.
inline constexpr Vec2 kReferenceResolution{1080, 1920};
inline constexpr float kMatchWidthOrHeight = 0.5f;

// The neon cyan of titles and the dancer's glow before it takes the winner's colour.
inline constexpr Color kNeonCyan{0.12f, 0.99f, 0.99f, 1};

}  // namespace td::kit
