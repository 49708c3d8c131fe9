// The numbers and colours every scene builder shares: turns, the UI's reference
// screen, the players' colours and the game's neon accent.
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

// Player one is cyan, player two pink: bodies, target discs, HUD bars.
inline constexpr Color kPlayerOneColor{0.15f, 0.85f, 1};
inline constexpr Color kPlayerTwoColor{1, 0.3f, 0.75f};
constexpr Color PlayerColor(int playerNumber) { return playerNumber == 1 ? kPlayerOneColor : kPlayerTwoColor; }

// The neon cyan of titles, card edges and the dancer's glow.
inline constexpr Color kNeonCyan{0.12f, 0.99f, 0.99f, 1};

}  // namespace td::kit
