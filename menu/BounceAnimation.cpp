/*
 * Runs the pop-in and pop-out scaling on top of ScaleBetween. Ordinary buttons start BounceIn from
 * OnEnable; a main button skips that and waits for its click, which runs BounceOut. BounceOut ends
 * by activating the hidden buttons, whose own OnEnable then brings them in.
 */
#include "menu/BounceAnimation.h"

#include "menu/UiTween.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace td {

void BounceAnimation::OnEnable() {
    // Must be read before the scale is set to zero below, or the button would grow to nothing.
    targetScale = UiScaleOf(gameObject());
    if (isMainButton) return;
    SetUiScale(gameObject(), Vec3(0));
    StartCoroutine(BounceIn());
}

void BounceAnimation::Start() {
    if (!isMainButton) return;
    targetScale = UiScaleOf(gameObject());
    if (Button* own = GetComponent<Button>()) own->onClick.AddListener(*this, [this] { OnClick(); });
}

void BounceAnimation::OnClick() {
    if (isMainButton) StartCoroutine(BounceOut());
}

// With the defaults and a size of 1, it grows from 0 to 1.2 in 0.25 s and settles to 1 in another
// 0.25 s.
Routine BounceAnimation::BounceIn() {
    float half = animationDuration / 2;
    Ref<GameObject> self = &gameObject();
    co_await StartCoroutine(ScaleBetween(Time(), self, Vec3(0), targetScale * (1 + overshootAmount), half));
    co_await StartCoroutine(ScaleBetween(Time(), self, targetScale * (1 + overshootAmount), targetScale, half));
    SetUiScale(gameObject(), targetScale);
}

Routine BounceAnimation::BounceOut() {
    float half = animationDuration / 2;
    Ref<GameObject> self = &gameObject();
    Vec3 from = UiScaleOf(gameObject());
    co_await StartCoroutine(ScaleBetween(Time(), self, from, from * (1 - overshootAmount), half));
    co_await StartCoroutine(ScaleBetween(Time(), self, from * (1 - overshootAmount), Vec3(0), half));
    SetUiScale(gameObject(), Vec3(0));
    // Copied: deactivating this object ends the routine.
    std::vector<Ref<Button>> reveal = buttonsToActivate;
    gameObject().SetActive(false);
    for (const Ref<Button>& b : reveal) {
        if (!b) continue;
        // Activate first, zero afterwards: a BounceAnimation on the button takes its target size
        // from the scale it finds when enabled.
        b->gameObject().SetActive(true);
        SetUiScale(b->gameObject(), Vec3(0));
    }
}

Routine BounceAnimation::StartBounceIn(Ref<Button> button) {
    if (!button) co_return;
    BounceAnimation* other = button->GetComponent<BounceAnimation>();
    if (!other) co_return;
    other->targetScale = UiScaleOf(button->gameObject());
    Ref<BounceAnimation> keep = other;
    // Runs on the other component, using that one's duration and overshoot.
    RoutineHandle running = other->StartCoroutine(other->BounceIn());
    co_await running;
}

}  // namespace td
