/*
 * Fades a canvas group in or out by camera distance, starting hidden; Update does nothing while a
 * reference is missing.
 */
#include "menu/HotspotController.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"

#include <cmath>

namespace td {

void HotspotController::Start() {
    canvasGroup_ = GetComponent<CanvasGroup>();
    if (canvasGroup_) canvasGroup_->alpha = 0;
}

void HotspotController::Update() {
    if (!canvasGroup_ || !cameraTransform || !snappingPoint) return;
    float d = glm::distance(cameraTransform->transform.position(), snappingPoint->transform.position());
    float target = d <= proximityThreshold ? 1.0f : 0.0f;
    float& alpha = canvasGroup_->alpha;
    // At 0.1 second frames a fifth of the gap closes: 0, 0.2, 0.36. The clamp stops long frames
    // overshooting.
    alpha += (target - alpha) * Clamp01(2 * Time().deltaTime);
    // Settled: the marker stops changing (and so stops being drawn again).
    if (std::abs(target - alpha) < kSettled) alpha = target;
}

}  // namespace td
