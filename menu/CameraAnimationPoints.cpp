/*
 * Turns camera distance into a blend value each frame.
 */
#include "menu/CameraAnimationPoints.h"

#include "platform/core/GameObject.h"

namespace td {

void CameraAnimationPoints::Update() {
    if (!mainCamera) return;
    // With radius 5, a distance of 2 gives 0.6.
    blendValue_ = Clamp01(1 - glm::distance(mainCamera->transform().position(), transform().position()) / boundaryRadius);
}

}  // namespace td
