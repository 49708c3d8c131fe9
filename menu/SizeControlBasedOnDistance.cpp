/*
 * Compares the camera's distance from this object, not from targetObject, with one threshold each
 * frame. isWithinDistance_ holds the last side, so Transition starts once per crossing.
 */
#include "menu/SizeControlBasedOnDistance.h"

#include "menu/FloatingEffect.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"

namespace td {

void SizeControlBasedOnDistance::Update() {
    if (!mainCamera) return;
    float d = glm::distance(mainCamera->transform().position(), transform().position());
    if (d <= influenceDistance && !isWithinDistance_) {
        // A transition still running would fight the new one over scale and height.
        StopAllCoroutines();
        StartCoroutine(Transition(maxScale, maxYPosition));
        isWithinDistance_ = true;
    } else if (d > influenceDistance && isWithinDistance_) {
        StopAllCoroutines();
        StartCoroutine(Transition(minScale, minYPosition));
        isWithinDistance_ = false;
    }
}

void SizeControlBasedOnDistance::PlaceAt(float scale, float y) {
    Transform& t = targetObject->transform;
    t.localScale = Vec3(scale);
    Vec3 p = t.position();
    t.SetPosition({p.x, y, p.z});
    if (floatingEffect) floatingEffect->UpdateBaseYPosition(y);
}

Routine SizeControlBasedOnDistance::Transition(float scale, float y) {
    if (!targetObject) co_return;
    // Starting from the present values lets a reversal halfway continue without a jump.
    Vec3 startScale = targetObject->transform.localScale;
    float startY = targetObject->transform.position().y;
    Vec3 endScale(scale);
    float elapsed = 0;
    while (elapsed < transitionDuration) {
        // Checked again each frame, as the target may go away during a wait.
        if (!targetObject) co_return;
        float c = Clamp01(elapsed / transitionDuration);
        Transform& t = targetObject->transform;
        // Halfway from 0.5 to 2 gives scale 1.25, while the height from 1 to 5 stands at 3.
        t.localScale = startScale + (endScale - startScale) * c;
        float atY = startY + (y - startY) * c;
        Vec3 p = t.position();
        t.SetPosition({p.x, atY, p.z});
        // The bobbing base moves along, so the effect does not hold the prop at its old height.
        if (floatingEffect) floatingEffect->UpdateBaseYPosition(atY);
        elapsed += Time().deltaTime;
        co_await NextFrame();
    }
    if (targetObject) PlaceAt(scale, y);
}

}  // namespace td
