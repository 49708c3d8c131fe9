/*
 * Drives the button's opacity from the list's position. InitialSetup sets the first value without
 * a fade, and until it has done so Update stays idle. After that Update starts FadeTo when the
 * opacity doesn't suit the position, and isFading keeps a second fade from starting over a running
 * one.
 */
#include "menu/BackButtonFade.h"

#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace td {

// Without a list the position counts as the top, so the button stays bright.
float BackButtonFade::Position() const { return scrollRect ? scrollRect->normalizedPosition.y : 1.0f; }
float BackButtonFade::Opacity() const { return buttonCanvasGroup ? buttonCanvasGroup->alpha : 0.0f; }

void BackButtonFade::Start() { StartCoroutine(InitialSetup()); }

Routine BackButtonFade::InitialSetup() {
    co_await WaitForSeconds(0.1f);
    if (CanvasGroup* group = buttonCanvasGroup.get()) group->alpha = Position() > 1 - fadeMargin ? fadeInAlpha : fadeOutAlpha;
    initialSetupComplete = true;
}

void BackButtonFade::Update() {
    if (!initialSetupComplete || isFading || !buttonCanvasGroup) return;
    float position = Position();
    if (position > 1 - fadeMargin) {
        if (Opacity() < fadeInAlpha) StartCoroutine(FadeTo(fadeInAlpha));
    } else if (position >= fadeMargin && Opacity() > fadeOutAlpha) {
        StartCoroutine(FadeTo(fadeOutAlpha));
    }
}

Routine BackButtonFade::FadeTo(float target) {
    isFading = true;
    double start = Time().time;
    while (Time().time - start < fadeDuration) {
        float share = Clamp01(static_cast<float>((Time().time - start) / fadeDuration));
        // An easing: each frame closes that share of what is left.
        if (CanvasGroup* group = buttonCanvasGroup.get()) group->alpha += (target - group->alpha) * share;
        co_await NextFrame();
    }
    // Lands exactly on the target; a remainder would make Update start the same fade again.
    if (CanvasGroup* group = buttonCanvasGroup.get()) group->alpha = target;
    isFading = false;
}

}  // namespace td
