// The scene "TrainingRoom": one player against the training dummy, with the
// lesson's panels and labels, and the way back to the menus.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace td {

class World;

void BuildTrainingRoom(World& world);

// The lesson's state for the run report, under "training" (only in the room):
// the step, the current rally's block count, the longest rally, the dummy's
// returns and its current return delay.
void AddTrainingToReport(World& world, nlohmann::json& report);

}  // namespace td
