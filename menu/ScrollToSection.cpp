/*
 * Ties a hint button's opacity and pulse to the list's scroll position. Update compares that
 * position with kTopPosition, and buttonUsed remembers the last outcome, so a fade starts on a
 * change and not on every frame. A click sets the same flag and runs SmoothScroll. Both paths fade
 * through StartFade, which replaces the fade in progress.
 */
#include "menu/ScrollToSection.h"

#include "menu/ButtonPulse.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>

namespace td {

namespace {
// Equal within float tolerance, relative to the larger magnitude.
bool Approximately(float a, float b) {
    // The tiny floor matters at 0 against 0, where the relative part is 0 and the strict
    // comparison would fail.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * 1.17549435e-38f);
}
}  // namespace

// With no list the position reads as the top, so the button is not faded out by Update.
float ScrollToSection::Position() const { return scrollRect ? scrollRect->normalizedPosition.y : 1.0f; }

void ScrollToSection::Start() {
    if (CanvasGroup* group = buttonCanvasGroup.get()) {
        group->alpha = 1;
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    if (ButtonPulse* pulse = buttonPulse.get()) pulse->StartPulsing();
    StartCoroutine(CompleteInitialization());
}

Routine ScrollToSection::CompleteInitialization() {
    // Update ignores the list until this short wait is over.
    co_await WaitForSeconds(0.1f);
    initializationComplete = true;
}

void ScrollToSection::Update() {
    if (!initializationComplete) return;
    float position = Position();
    if (!buttonUsed && position < kTopPosition) {
        buttonUsed = true;
        StartFade(0, false, fadeSpeedOnScroll);
        if (ButtonPulse* pulse = buttonPulse.get()) pulse->StopPulsing();
    }
    if (buttonUsed && position >= kTopPosition) {
        buttonUsed = false;
        StartFade(1, true, fadeSpeedOnScroll);
        if (ButtonPulse* pulse = buttonPulse.get()) pulse->StartPulsing();
    }
}

void ScrollToSection::ScrollToTarget() {
    if (buttonUsed || isScrollingToTarget) return;
    buttonUsed = true;
    StartCoroutine(SmoothScroll(targetPosition));
    StartFade(0, false, fadeSpeedOnClick);
}

Routine ScrollToSection::SmoothScroll(float target) {
    isScrollingToTarget = true;
    double startTime = Time().time;
    float start = Position();
    // The time follows from the distance: from 1 to 0.5 at speed 10 takes 0.05 seconds. With no
    // distance the loop is skipped, so its division never sees a zero span.
    double endTime = startTime + std::abs(target - start) / scrollSpeed;
    while (Time().time < endTime) {
        float share = Clamp01(static_cast<float>((Time().time - startTime) / (endTime - startTime)));
        if (scrollRect) scrollRect->SetVerticalNormalizedPosition(start + (target - start) * share);
        co_await NextFrame();
    }
    // The last step in the loop usually falls short of the end, so the exact target is set here.
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(target);
    isScrollingToTarget = false;
}

void ScrollToSection::StartFade(float target, bool interactable, float speed) {
    // Two fades running together would pull the opacity towards different targets.
    if (fadeCoroutine) StopCoroutine(fadeCoroutine);
    fadeCoroutine = StartCoroutine(FadeButton(target, interactable, speed));
}

Routine ScrollToSection::FadeButton(float target, bool interactable, float speed) {
    while (CanvasGroup* group = buttonCanvasGroup.get()) {
        if (Approximately(group->alpha, target)) {
            // Input switches only when the opacity has arrived, so a button fading out still
            // receives clicks; ScrollToTarget ignores them while buttonUsed is set.
            group->interactable = interactable;
            group->blocksRaycasts = interactable;
            co_return;
        }
        float step = speed * Time().deltaTime;
        // Clamping at the target keeps a long frame from overshooting and lets the check above end
        // the loop.
        group->alpha = group->alpha < target ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
        co_await NextFrame();
    }
}

}  // namespace td
