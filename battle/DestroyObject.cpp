/*
 * Adds up frame times and destroys its object at the limit.
 */
#include "battle/DestroyObject.h"

#include "platform/core/World.h"

namespace td {

void DestroyObject::Update() {
    currentTime += Time().deltaTime;
    if (currentTime >= waitTime) Destroy(gameObject());
}

}  // namespace td
