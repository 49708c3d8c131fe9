/*
 * Grants a world's scene change to one component at a time.
 */
#include "menu/SceneHandOver.h"

#include "platform/core/World.h"

namespace td {

SceneHandOver& SceneHandOver::Of(World& world) { return world.services().Shared<SceneHandOver>(); }

bool SceneHandOver::Begin(Component& who, const std::string& sceneName) {
    if (UnderWay()) {
        who.world().log().Info("A scene hand-over to " + nextSceneToLoad + " is under way; the press for " + sceneName + " is ignored.");
        return false;
    }
    // Only the runner is set here; the caller writes nextSceneToLoad after a true result.
    runner = &who;
    return true;
}

}  // namespace td
