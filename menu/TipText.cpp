/*
 * Decides once, at start, whether a tip appears, then runs one coroutine that waits, picks a text
 * and drives the canvas group's alpha up and down. With the default durations the whole sequence
 * takes 2 + 1 + 2 + 1 = 6 seconds.
 */
#include "menu/TipText.h"

#include "menu/OpacityRamp.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace td {

void TipText::Start() {
    if (!targetCanvasGroup || !targetTextComponent) {
        Log().Error("Target CanvasGroup or TextComponent not assigned.");
        return;
    }
    if (Random().Value() <= 0.25f) {
        initialDelay_ = 0;
        return;
    }
    initialDelay_ = delayBeforeFadeIn;
    if (initialDelay_ > 0) {
        // Hidden before the wait, or the scene's own text would show until the tip replaces it.
        targetCanvasGroup->alpha = 0;
        StartCoroutine(FadeSequence());
    }
}

Routine TipText::FadeSequence() {
    co_await WaitForSecondsRealtime(initialDelay_);
    Text* label = targetTextComponent.get();
    // The label may have been destroyed during the wait, so it is looked up again here.
    if (!label || textOptions.empty()) co_return;
    label->text = textOptions[static_cast<size_t>(Random().Range(0, static_cast<int>(textOptions.size())))];
    co_await StartCoroutine(FadeCanvasGroup(targetCanvasGroup, 0, 1, fadeInDuration));
    co_await WaitForSecondsRealtime(visibleDuration);
    co_await StartCoroutine(FadeCanvasGroup(targetCanvasGroup, 1, 0, fadeOutDuration));
}

Routine TipText::FadeCanvasGroup(Ref<CanvasGroup> group, float start, float end, float duration) {
    // Holds a Ref and checks it at each step, so a group destroyed in mid-fade is skipped.
    auto set = [group](float alpha) {
        if (CanvasGroup* g = group.get()) g->alpha = alpha;
    };
    co_await StartCoroutine(OpacityRamp(Time(), set, start, end, duration));
}

}  // namespace td
