// Chooses the menu's camera: the first-visit camera for the whole of the first
// menu visit of a run, the regular camera for every later scene load. Exactly
// one of the two is enabled. "Run" is the world's life: every world starts with
// the first visit still ahead.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace td {

class World;
class SwipeToMoveCamera;
class CameraMovementInitial;
struct Scene;
enum class LoadSceneMode;

class CameraManager final : public Component {
public:
    Ref<SwipeToMoveCamera> swipeToMoveCamera;
    Ref<CameraMovementInitial> swipeToMoveCameraInitial;

    // Whether this run's first menu visit has begun (set by the first scene load
    // a manager hears, never cleared).
    static bool InitialLoopCompleted(World& world);

    void Awake() override;
    void OnEnable() override;
    void OnSceneLoaded(const Scene& scene, LoadSceneMode mode);

private:
    void UseRegular(bool regular);
    bool subscribed_ = false;
};

}  // namespace td
