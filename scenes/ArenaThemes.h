// The seven arena themes, one row each: the grid skin's name and floor look, the
// props along its long edges, the backdrop's name and look, and the match
// controller's slots that take the floor and the backdrop. The loadout names a
// skin and a backdrop; the match controller switches them on by those names.
#pragma once

#include "match/GameController.h"
#include "scenes/SceneKitLooks.h"

#include <optional>
#include <span>

namespace td {

// The floors' and the dunes' surface: a little smooth, with a faint glow.
constexpr kit::LitLook SurfaceLook(Color base, Color glow) { return {.base = base, .glow = glow, .smoothness = 0.4f}; }

struct FloorLook {
    Color surface;                  // base colour of the floor
    Color surfaceGlow;              // its faint glow
    Color line;                     // glow of the grid lines
    float lineWidth;
    std::optional<Color> checker{};  // every second tile in this colour
};

// Glowing cracks across the floor.
struct CrackLook {
    const char* name;   // of the material; the cracks are "<name> Crack"
    Color glow;
};

// Small props along both long edges: the objects and their material share the name.
struct EdgePropLook {
    const char* name;
    PrimitiveMesh mesh;
    kit::LitLook look;
    Vec3 scale;
    float height;   // of their centres above the floor
    float tilt;     // degrees, outward
};

struct ArenaTheme {
    const char* skinName;       // the floor is "Floor <skinName>"
    const char* backdropName;
    Ref<GameObject> GameController::*floorSlot;
    MaterialPtr GameController::*backdropSlot;
    FloorLook floor;
    std::optional<CrackLook> cracks{};
    std::optional<EdgePropLook> props{};
    kit::SkyLook backdrop;
};

std::span<const ArenaTheme> ArenaThemes();

}  // namespace td
