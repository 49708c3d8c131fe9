/*
 * Counts tagged objects on Awake: above one, it destroys itself; otherwise it persists.
 */
#include "menu/DoNotDestroyScript.h"

#include "platform/core/World.h"

namespace td {

void DoNotDestroyScript::Awake() {
    if (FindGameObjectsWithTag(kTag).size() > 1) {
        Destroy(gameObject());
        return;
    }
    world().DontDestroyOnLoad(gameObject());
}

}  // namespace td
