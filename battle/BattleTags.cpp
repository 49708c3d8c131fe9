#include "battle/BattleTags.h"

#include "platform/core/World.h"

namespace td {

void DestroyAllWithTag(World& world, std::string_view tag) {
    // Destroys are carried out at the end of the frame, so the list does not change here.
    for (GameObject* go : world.objects())
        if (go->activeInHierarchy() && !go->isDestroying() && go->tag == tag) world.Destroy(*go);
}

}  // namespace td
