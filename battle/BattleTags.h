// Removal of every active object carrying a tag (charge effects, auras), without
// building a list, so it costs no allocation in the middle of a battle.
#pragma once

#include <string_view>

namespace td {

class World;

void DestroyAllWithTag(World& world, std::string_view tag);

}  // namespace td
