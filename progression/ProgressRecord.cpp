/*
 * Fetches the run's progress record from the world's shared services.
 */
#include "progression/ProgressRecord.h"

#include "platform/core/World.h"

namespace td {

ProgressRecord& ProgressRecord::Of(World& world) { return world.services().Shared<ProgressRecord>(); }

}  // namespace td
