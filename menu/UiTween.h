// Straight moves of a UI element over game seconds (the frame time, which follows
// the time scale), one step per frame: each frame the elapsed time grows by the
// frame's time and the element is put at the elapsed share (clamped to 0..1) of the
// way, and at the end exactly on the target. A later move of the same element
// starts from wherever it is; none cancels another.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace td {

struct GameTime;
class GameObject;
class RectTransform;

// A UI element's scale: its rectangle's (x, y) with the object's depth scale.
Vec3 UiScaleOf(const GameObject& go);
void SetUiScale(GameObject& go, Vec3 scale);

Routine SlideAnchored(const GameTime& time, Ref<RectTransform> element, Vec2 target, float duration);
Routine ScaleBetween(const GameTime& time, Ref<GameObject> element, Vec3 from, Vec3 to, float duration);

}  // namespace td
