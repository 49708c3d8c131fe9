/*
 * Fetches the one event hub that a world's components share.
 */
#include "match/MatchEvents.h"

#include "platform/core/World.h"

namespace td {

MatchEvents& MatchEvents::Of(World& world) { return world.services().Shared<MatchEvents>(); }

}  // namespace td
