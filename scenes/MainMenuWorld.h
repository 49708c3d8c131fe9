// The main menu's world of low-poly props: the floating island at the centre
// (the loadout's chest, trees, a glowing pool) and a floating station for each
// mode, each in front of the camera's snap point for it. World units; the camera
// slides in the plane z = 0 and looks along +z.
#pragma once

#include "menu/MenuCamera.h"
#include "platform/core/World.h"

#include <array>

namespace td::menu_world {

// The camera's ellipse: its centre and its radii.
inline constexpr Vec3 kCentre{0, 2, 0};
inline constexpr float kHorizontalRadius = 7;
inline constexpr float kVerticalRadius = 4.5f;
// A station's sign shows while the camera is this near its snap point (x and y
// only; the points lie 4.5 units or more apart), this far under the station
// (above it the dialogue covers the top station's sign).
inline constexpr float kSignDistance = 3.5f;
inline constexpr float kSignHeight = -1.6f;
// A station grows while the camera is no farther than from its own snap point
// and this margin (the wobble), which no other point comes within.
inline constexpr float kGrowMargin = 0.4f;

struct Stations {
    // By snap point: the island for the centre, a station for each other point.
    std::array<GameObject*, MenuCamera::kSnapPointCount> at{};
    // An empty object at each snap point, for the hotspots to measure against.
    std::array<GameObject*, MenuCamera::kSnapPointCount> snapPoints{};
};

Stations BuildIsland(World& world);

}  // namespace td::menu_world
