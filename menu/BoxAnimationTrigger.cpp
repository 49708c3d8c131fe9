/*
 * Moves the reward label and starts the particles when the box's animation says so. Awake records
 * the label's placed position and listens to the Animator; InitializeText then hides the label at
 * its start pose. FadeInText runs two routines side by side, one for alpha and one for scale and
 * position, both measured from the recorded position.
 */
#include "menu/BoxAnimationTrigger.h"

#include "menu/UiTween.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

#include <algorithm>

namespace td {

void BoxAnimationTrigger::Awake() {
    CaptureOriginalPosition();
    if (auto* animator = gameObject().GetComponentInParent<Animator>())
        animator->onAnimationEvent.AddListener(*this, [this](const std::string& name) { OnAnimationEvent(name); });
}

void BoxAnimationTrigger::Start() {
    if (!uiText) return;
    CaptureOriginalPosition();
    InitializeText();
}

// Takes x and y from the anchored position when there is a RectTransform, and z from the local
// position. Later calls change nothing, so offsets never pile up over repeated openings.
void BoxAnimationTrigger::CaptureOriginalPosition() {
    Text* label = uiText.get();
    if (captured_ || !label) return;
    if (auto* rt = label->GetComponent<RectTransform>()) originalPosition = Vec3(rt->anchoredPosition, label->transform().localPosition.z);
    else originalPosition = label->transform().localPosition;
    captured_ = true;
}

void BoxAnimationTrigger::SetLabelPosition(Vec3 position) {
    Text* label = uiText.get();
    if (!label) return;
    if (auto* rt = label->GetComponent<RectTransform>()) rt->anchoredPosition = Vec2(position);
    label->transform().localPosition.z = position.z;
}

// Captures first, because it may be called before Start, and the line that moves the label would
// spoil the placed position.
void BoxAnimationTrigger::InitializeText() {
    Text* label = uiText.get();
    if (!label) return;
    CaptureOriginalPosition();
    label->gameObject().SetActive(true);
    label->color.a = 0;
    SetUiScale(label->gameObject(), Vec3(0));
    SetLabelPosition(originalPosition + startPositionOffset);
}

void BoxAnimationTrigger::FadeInText() {
    if (!uiText) return;
    StartCoroutine(FadeTextToFullAlpha(fadeInDuration, uiText));
    StartCoroutine(GrowAndMoveText(fadeInDuration, uiText));
}

// Alpha grows by deltaTime / t: with t = 2 and frames of 0.02 s that is 0.01 a frame, full after
// about 100 frames.
Routine BoxAnimationTrigger::FadeTextToFullAlpha(float t, Ref<Text> label) {
    if (!label) co_return;
    label->color.a = 0;
    while (label && label->color.a < 1) {
        label->color.a = std::min(1.0f, label->color.a + Time().deltaTime / t);
        co_await NextFrame();
    }
}

// With the default offsets the label rises from 50 below its place to 20 above it; halfway through
// it is at -50 + 70 * 0.5 = -15, at half size.
Routine BoxAnimationTrigger::GrowAndMoveText(float t, Ref<Text> label) {
    Vec3 start = originalPosition + startPositionOffset;
    Vec3 end = originalPosition + endPositionOffset;
    float elapsed = 0;
    while (elapsed < t) {
        if (!label) co_return;
        float f = Clamp01(elapsed / t);
        SetUiScale(label->gameObject(), targetScale * f);
        SetLabelPosition(start + (end - start) * f);
        elapsed += Time().deltaTime;
        co_await NextFrame();
    }
    if (!label) co_return;
    // The loop's last step falls short of 1, so the final pose is set outright.
    SetUiScale(label->gameObject(), targetScale);
    SetLabelPosition(end);
}

void BoxAnimationTrigger::TriggerEffects() {
    for (const Ref<ParticleSystem>& effect : particleSystems) {
        if (!effect) continue;
        effect->gameObject().SetActive(true);
        effect->Play();
    }
}

// Names must match exactly; other events of the same Animator are ignored.
void BoxAnimationTrigger::OnAnimationEvent(const std::string& name) {
    if (name == "FadeInText") FadeInText();
    else if (name == "TriggerEffects") TriggerEffects();
}

}  // namespace td
