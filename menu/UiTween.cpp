/*
 * Reads and writes UI scale, and moves or scales an element from a coroutine that resumes each
 * frame. The coroutines keep a reference to the clock, which must outlive them, and end quietly if
 * the element is destroyed.
 */
#include "menu/UiTween.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/ui/UI.h"

namespace td {

Vec3 UiScaleOf(const GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return Vec3(rt->scale, go.transform.localScale.z);
    return go.transform.localScale;
}

void SetUiScale(GameObject& go, Vec3 scale) {
    // Both copies are written, since UiScaleOf takes x and y from the rectangle but z from the
    // transform.
    go.transform.localScale = scale;
    if (auto* rt = go.GetComponent<RectTransform>()) rt->scale = Vec2(scale);
}

Routine SlideAnchored(const GameTime& time, Ref<RectTransform> element, Vec2 target, float duration) {
    if (!element) co_return;
    Vec2 start = element->anchoredPosition;
    float t = 0;
    while (t < duration) {
        // Time is added before placing: with a duration of 1 s and 0.25 s frames, the first step
        // already covers a quarter of the way.
        t += time.deltaTime;
        if (!element) co_return;
        element->anchoredPosition = start + (target - start) * Clamp01(t / duration);
        co_await NextFrame();
    }
    // A duration of zero or less skips the loop and lands here at once.
    if (element) element->anchoredPosition = target;
}

Routine ScaleBetween(const GameTime& time, Ref<GameObject> element, Vec3 from, Vec3 to, float duration) {
    float t = 0;
    while (t < duration) {
        if (!element) co_return;
        // Placed before time is added, so the first step shows exactly `from`.
        SetUiScale(*element, from + (to - from) * Clamp01(t / duration));
        t += time.deltaTime;
        co_await NextFrame();
    }
    if (element) SetUiScale(*element, to);
}

}  // namespace td
