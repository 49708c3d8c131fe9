/*
 * Start stores the panel's colour before the coroutine runs, because SetOpacity rebuilds the
 * colour from that copy at each step of the fades.
 */
#include "menu/LoadFade.h"

#include "menu/OpacityRamp.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace td {

void LoadFade::Start() {
    if (Image* panel = fadePanel.get()) originalColor_ = panel->color;
    StartCoroutine(FadeOutAndIn());
}

void LoadFade::SetOpacity(float alpha) {
    if (Image* panel = fadePanel.get()) panel->color = Color(originalColor_.r, originalColor_.g, originalColor_.b, alpha);
}

Routine LoadFade::FadeOutAndIn() {
    auto set = [this](float alpha) { SetOpacity(alpha); };
    co_await WaitForSecondsRealtime(delayBeforeFadeOut);
    // Opacity from 1 to 0 uncovers the screen; waiting for the ramp keeps the open time from
    // starting early.
    co_await StartCoroutine(OpacityRamp(Time(), set, 1, 0, fadeDuration));
    co_await WaitForSecondsRealtime(delayBeforeFadeIn);
    co_await StartCoroutine(OpacityRamp(Time(), set, 0, 1, fadeDuration));
}

}  // namespace td
