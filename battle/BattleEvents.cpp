/*
 * Fetches the world's shared hub, so raisers and listeners meet on one object.
 */
#include "battle/BattleEvents.h"

#include "platform/core/World.h"

namespace td {

BattleEvents& BattleEvents::Of(World& world) { return world.services().Shared<BattleEvents>(); }

}  // namespace td
