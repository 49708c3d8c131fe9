/*
 * Plays the modal's opening and closing as pairs of coroutines, one for opacity and one for scale.
 * Enabling the object starts the opening and hides the end button, which returns through
 * DelayActivation and ActivateButton when another component asks for it. A click on that button
 * starts the closing, whose fade deactivates the object, and OnDisable then gives the swiper back.
 */
#include "menu/ShopModalController.h"

#include "battle/GameManager.h"
#include "menu/BoxAnimationTrigger.h"
#include "menu/SwipeManager.h"
#include "menu/UiTween.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace td {

void ShopModalController::OnEnable() {
    // Scale 0 comes before the coroutines start, so the modal is not seen at full size first.
    SetUiScale(gameObject(), Vec3(0));
    canvasGroup = GetComponent<CanvasGroup>();
    StartCoroutine(FadeCanvasGroup(canvasGroup, 0, 1, fadeInDuration));
    // The curves are passed by address and read on later frames; they are members, so they last as
    // long as this component.
    StartCoroutine(Scale(Vec3(0), Vec3(1), fadeInDuration, &growHorizontalCurve, &growVerticalCurve));
    // Inactive ones too: the children come on only after this call when the modal opens.
    if (auto* box = gameObject().GetComponentInChildren<BoxAnimationTrigger>(true)) box->InitializeText();
    if (Button* end = endButton.get()) {
        // Hidden at every opening: it comes back only when the opening has played.
        end->gameObject().SetActive(false);
        GameManager* game = GameManager::Instance(world());
        // In AI target practice the button keeps the listeners it already has.
        if (!(game && game->isAIMode && game->isTargetPractice)) {
            // Clearing first keeps one listener per button; otherwise a second opening would make
            // one click start two closings.
            end->onClick.RemoveAllListeners();
            end->onClick.AddListener(*this, [this] { FadeOutAndDeactivate(); });
        }
    }
    if (SwipeManager* swiper = otherScript.get()) swiper->SetEnabled(false);
}

void ShopModalController::OnDisable() {
    if (SwipeManager* swiper = otherScript.get()) swiper->SetEnabled(true);
}

Routine ShopModalController::FadeCanvasGroup(Ref<CanvasGroup> group, float start, float end, float duration) {
    float counter = 0;
    while (counter < duration) {
        counter += Time().unscaledDeltaTime;
        // The last frame usually passes the duration, so the share is clamped: 1.02 of 1 second
        // counts as 1.
        if (group) group->alpha = start + Clamp01(counter / duration) * (end - start);
        co_await NextFrame();
    }
    if (group) group->alpha = end;
    // Only a fade to exactly 0 closes the modal; the opening fade ends at 1 and leaves it active.
    if (end == 0) gameObject().SetActive(false);
}

Routine ShopModalController::Scale(Vec3 startScale, Vec3 endScale, float duration, const AnimationCurve* horizontal,
                                   const AnimationCurve* vertical) {
    float time = 0;
    // A duration of 0 skips the loop and its division, and the end scale applies at once.
    while (time < duration) {
        time += Time().unscaledDeltaTime;
        // Not clamped: a curve may overshoot and settle.
        float f = time / duration;
        SetUiScale(gameObject(), {startScale.x + (endScale.x - startScale.x) * horizontal->Evaluate(f),
                                  startScale.y + (endScale.y - startScale.y) * vertical->Evaluate(f), 1});
        co_await NextFrame();
    }
    // Lands on the exact scale whatever value the curves end on.
    SetUiScale(gameObject(), endScale);
}

void ShopModalController::FadeOutAndDeactivate() {
    // The shrink first: on their common last frame it lands before the fade switches the modal off.
    StartCoroutine(Scale(Vec3(1), Vec3(0.1f, 0.1f, 1), fadeOutDuration, &shrinkHorizontalCurve, &shrinkVerticalCurve));
    StartCoroutine(FadeCanvasGroup(canvasGroup, 1, 0, fadeOutDuration));
}

void ShopModalController::DelayedActivateButton(float delay) { StartCoroutine(ActivateButtonAfter(delay)); }

Routine ShopModalController::ActivateButtonAfter(float delay) {
    // Real time is used so that the button also appears while the game is paused.
    co_await WaitForSecondsRealtime(delay);
    ActivateButton();
}

void ShopModalController::ActivateButton() {
    if (Button* end = endButton.get()) end->gameObject().SetActive(true);
    else Log().Error("EndButton is not assigned in the inspector");
}

}  // namespace td
