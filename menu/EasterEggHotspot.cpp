/*
 * Recognises a tap by itself from the raw pointer: Update notes time and place of the press, and
 * on release tests duration, movement, camera position and finally a ray into the scene before
 * calling Trigger. Start looks up the swipe component, whose centre point the camera test needs,
 * and starts the delay that opens Update.
 */
#include "menu/EasterEggHotspot.h"

#include "audio/SoundEffectAudioController.h"
#include "menu/SwipeToMoveCamera.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace td {

void EasterEggHotspot::Start() {
    // Disabled on the first visit, but still there to read the centre from.
    if (mainCamera) swipeToMoveCamera_ = mainCamera->GetComponent<SwipeToMoveCamera>();
    if (!swipeToMoveCamera_) Log().Error("SwipeToMoveCamera component not found on the main camera.");
    StartCoroutine(EnableAfterDelay());
}

Routine EasterEggHotspot::EnableAfterDelay() {
    co_await WaitForSeconds(initialDelay);
    canBeActivated_ = true;
}

void EasterEggHotspot::Update() {
    // A press made during the delay is not recorded. Its release is then measured from a start
    // time of 0, which with the default 5 second delay is well over the 0.2 seconds allowed.
    if (!canBeActivated_) return;
    const InputState& input = Input();
    float now = static_cast<float>(Time().time);
    if (input.GetMouseButtonDown()) {
        touchStartTime_ = now;
        initialTouchPosition_ = input.mousePosition();
    }
    if (!input.GetMouseButtonUp()) return;
    Vec2 release = input.mousePosition();
    if (now - touchStartTime_ > maxTapDuration) return;
    if (glm::distance(initialTouchPosition_, release) > maxTapMovement) return;
    if (!swipeToMoveCamera_ || !mainCamera) return;
    if (glm::distance(mainCamera->transform().position(), swipeToMoveCamera_->centerPoint) > activationRange) return;
    Ray ray = mainCamera->ScreenPointToRay(release, input.screenWidth, input.screenHeight);
    RaycastHit hit;
    // The ray must hit this very object; a hit on another one does nothing.
    if (world().physics().Raycast(ray, hit) && &hit.collider->gameObject() == &gameObject()) Trigger();
}

void EasterEggHotspot::Trigger() {
    if (!targetAnimator) {
        Log().Error("Animator not assigned on HotspotController script.");
        return;
    }
    if (auto* sfx = SoundEffectAudioController::Instance(world())) sfx->Post(sfx->Play_Bellybutton);
    targetAnimator->ResetTrigger("isHotspotClicked");
    targetAnimator->SetTrigger("isHotspotClicked");
}

}  // namespace td
