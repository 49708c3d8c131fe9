/*
 * Toggles a canvas group between hidden and shown on a game-time timer, from StartPulsing until
 * StopPulsing hides it.
 */
#include "menu/ButtonPulse.h"

#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace td {

void ButtonPulse::SetOpacity(float alpha) {
    if (CanvasGroup* group = canvasGroup.get()) group->alpha = alpha;
}

void ButtonPulse::StartPulsing() {
    isOn = false;
    isPulsing = true;
    SetOpacity(0);
    nextFlashTime = Time().time + flashInterval;
}

void ButtonPulse::StopPulsing() {
    isPulsing = false;
    SetOpacity(0);
}

void ButtonPulse::Update() {
    if (!isPulsing || Time().time < nextFlashTime) return;
    isOn = !isOn;
    SetOpacity(isOn ? 1.0f : 0.0f);
    // Counted from now, so a long frame causes one late toggle, not a burst.
    nextFlashTime = Time().time + flashInterval;
}

}  // namespace td
