// What both practice rooms share: the floor they stand on, the player's end of a
// battle arena (three columns, two rows of points tagged for the player's steps)
// with a glowing line down each column, and the heads-up display of one player alone.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace td {

class GameObject;
class World;

// The battle arena's columns and the player's two rows (world x and z).
inline constexpr float kPracticeColumns[3] = {-2, 0, 2};
inline constexpr float kPracticePlayerRows[2] = {-2.5f, -3.5f};

struct PracticeFloorLook {
    std::string root;           // the object holding the floor's bodies
    std::string floorMaterial;
    Color floor;
    float centerZ = 0;          // the floor and the lines run along z about this
    float floorLength = 10.5f;
    std::string laneMaterial;
    Color lane;
    float laneGlow = 0.5f;
    float laneLength = 9.5f;
    std::string pointMaterial;
};

// Builds the floor, the lines and the player's points under a new root object.
GameObject& BuildPracticeFloor(World& world, const PracticeFloorLook& look);

// Where a practice room's menu button leads: the one place to point at another menu.
inline constexpr const char* kPracticeExitScene = "MainMenu";

// Back to the menus from any moment of a practice room, at a time scale of 1
// whatever the room left (a lesson may have stopped time).
class PracticeExit : public Component {
public:
    void Leave();
};

// The MENU button at the top left of `parent`; Escape and a pad's back button
// press it too.
void AddPracticeMenuButton(World& world, GameObject& parent, PracticeExit& exit);

// The battle's heads-up display for one player alone: the first player's HUD wired
// to `player` (its controls and health), the second's hidden, and the match's row
// of points left out (there is no match). Returns the HUD's canvas.
GameObject& BuildPracticeHud(World& world, GameObject& player);

}  // namespace td
