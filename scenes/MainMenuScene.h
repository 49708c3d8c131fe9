// "MainMenu": the menu world. A floating island with a station for each mode
// around it (two players on the right, the computer on the left, the shooting
// range above, the training room below), a turning sky, the rules told in
// dialogue bubbles, and a cross of buttons laid out as the stations are, so the
// arrow keys that move between the buttons move the camera between the stations.
// Every way into a mode goes through the loading screen.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace td {

class World;

void BuildMainMenu(World& world);

// What the report says of the menu world while it is loaded (its camera's nearest
// snap point, the dialogue's bubble); nothing in any other scene.
void AddMenuWorldToReport(World& world, nlohmann::json& report);

}  // namespace td
