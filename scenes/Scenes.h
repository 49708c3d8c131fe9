// Every scene of the game, registered by name, and the game's part of the run report.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace td {

class SceneManager;
class World;

// The scene the program opens with when none is named.
inline constexpr const char* kStartupScene = "Startup";

void RegisterScenes(SceneManager& scenes);

// Adds the persistent game state (under its own field names) to a run report.
void AddGameStateToReport(World& world, nlohmann::json& report);

}  // namespace td
