/*
 * Pointer events drive the look: a press swaps in the pressed sprite and restarts the timer,
 * Update counts while the pointer is down, and the release starts a coroutine that brings the
 * normal sprite back.
 */
#include "menu/HoldButtonState.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UI.h"

namespace td {

void HoldButtonState::Awake() {
    button = GetComponent<Button>();
    if (!GetComponent<Image>()) Log().Error("Button image component is missing!");
    PointerHandler& handler = PointerHandler::Of(gameObject());
    handler.onPointerDown.AddListener(*this, [this](const PointerEventData& e) { OnPointerDown(e); });
    handler.onPointerUp.AddListener(*this, [this](const PointerEventData& e) { OnPointerUp(e); });
}

void HoldButtonState::OnPointerDown(const PointerEventData&) {
    isPointerDown = true;
    pointerDownTimer = 0;
    if (Image* image = GetComponent<Image>()) image->sprite = pressedSprite;
}

void HoldButtonState::Update() {
    if (isPointerDown) pointerDownTimer += Time().deltaTime;
}

void HoldButtonState::OnPointerUp(const PointerEventData&) {
    isPointerDown = false;
    // Only the rest of the minimum is waited for: a 0.2 second press of 0.5 leaves 0.3, while a
    // 0.7 second press gives -0.2 and restores without waiting.
    StartCoroutine(RestoreNormalSprite(holdDuration - pointerDownTimer));
}

Routine HoldButtonState::RestoreNormalSprite(float wait) {
    if (wait > 0) co_await WaitForSeconds(wait);
    if (Image* image = GetComponent<Image>()) image->sprite = normalSprite;
}

}  // namespace td
