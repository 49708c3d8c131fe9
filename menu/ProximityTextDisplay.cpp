/*
 * Checks the distance each frame and starts a fade only when the in-range flag flips.
 */
#include "menu/ProximityTextDisplay.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"

namespace td {

void ProximityTextDisplay::Start() {
    canvasGroup_ = GetComponent<CanvasGroup>();
    if (canvasGroup_) canvasGroup_->alpha = 0;
}

void ProximityTextDisplay::Update() {
    if (!player || !canvasGroup_) return;
    Vec3 a = player->transform.position(), b = transform().position();
    float d = glm::distance(Vec2(a.x, a.y), Vec2(b.x, b.y));
    if (d <= proximityDistance && !isWithinDistance_) {
        // Ends a fade still running, so two never write alpha at once.
        StopAllCoroutines();
        StartCoroutine(Fade(1));
        isWithinDistance_ = true;
    } else if (d > proximityDistance && isWithinDistance_) {
        StopAllCoroutines();
        StartCoroutine(Fade(0));
        isWithinDistance_ = false;
    }
}

Routine ProximityTextDisplay::Fade(float target) {
    float start = canvasGroup_->alpha;
    float elapsed = 0;
    while (elapsed < transitionDuration) {
        if (!canvasGroup_) co_return;
        canvasGroup_->alpha = start + Clamp01(elapsed / transitionDuration) * (target - start);
        elapsed += Time().deltaTime;
        co_await NextFrame();
    }
    // The loop writes alpha before adding time, so it stops short: with 0.25 s frames and a 1 s
    // fade its last value is 0.75 of the way.
    if (canvasGroup_) canvasGroup_->alpha = target;
}

}  // namespace td
