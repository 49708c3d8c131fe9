/*
 * Switches between the two menu cameras on scene loads. The flag lives in the world's shared
 * services, so it outlasts any single manager. Awake chooses from the flag at once, and
 * OnSceneLoaded confirms or updates the choice.
 */
#include "menu/CameraManager.h"

#include "menu/CameraMovementInitial.h"
#include "menu/SwipeToMoveCamera.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

namespace td {

namespace {
// Shared by every manager of one world.
struct CameraManagerRun {
    bool initialLoopCompleted = false;
};
}  // namespace

bool CameraManager::InitialLoopCompleted(World& world) { return world.services().Shared<CameraManagerRun>().initialLoopCompleted; }

void CameraManager::UseRegular(bool regular) {
    if (swipeToMoveCamera) swipeToMoveCamera->SetEnabled(regular);
    if (swipeToMoveCameraInitial) swipeToMoveCameraInitial->SetEnabled(!regular);
}

void CameraManager::Awake() { UseRegular(InitialLoopCompleted(world())); }

void CameraManager::OnEnable() {
    // Bound to this component: heard only while it is enabled and active.
    if (subscribed_) return;
    subscribed_ = true;
    Scenes().sceneLoaded.AddListener(*this, [this](const Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
}

void CameraManager::OnSceneLoaded(const Scene&, LoadSceneMode) {
    CameraManagerRun& run = world().services().Shared<CameraManagerRun>();
    if (run.initialLoopCompleted) {
        UseRegular(true);
        return;
    }
    // Set while the first-visit camera is still chosen, so only the next load switches over.
    run.initialLoopCompleted = true;
    UseRegular(false);
}

}  // namespace td
