// Progression's part of the scenes: the catalogue every scene's loadout component
// carries (the names the battle scenes dress), the reward box modal of the
// scenes that grant boxes (its camera over a spinning box, its panel, the
// unlocked item's text and the pulsing hint), the persistent milestones manager
// (thresholds from THUMBDUEL_MILESTONES when set), and the report's section.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <vector>

namespace td {

class World;
class GameController;
class LoadOutController;

// The six catalogues in category order; position 0 is each one's free default.
std::array<std::vector<std::string>, 6> DefaultCatalogue();

// The scene's loadout component with the catalogue, on "LoadOut Controller".
LoadOutController& AddLoadOutController(World& world);

// The loadout component and the reward box modal, wired to the scene's match
// controller. Two players: the item's text shows for the player across too.
void AddProgressionContent(World& world, GameController& gc, bool twoPlayers);

// The milestones manager (one for the run; a later copy leaves at once).
void AddPersistentProgressionObjects(World& world);

// Under "progression": the six selections, unlocked and total items per
// category, the counters, the milestone flags, and this run's boxes and unlocks.
void AddProgressionToReport(World& world, nlohmann::json& report);

}  // namespace td
