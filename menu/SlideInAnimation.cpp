/*
 * Offsets a panel on enabling and slides it back.
 */
#include "menu/SlideInAnimation.h"

#include "menu/UiTween.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace td {

void SlideInAnimation::Awake() { rectTransform = GetComponent<RectTransform>(); }

void SlideInAnimation::OnEnable() {
    RectTransform* rt = rectTransform.get();
    if (!rt) return;
    // Read before the offset is applied; otherwise the panel would slide to the displaced spot.
    targetPosition = rt->anchoredPosition;
    rt->anchoredPosition = targetPosition + positionOffset;
    StartCoroutine(SlideAnchored(Time(), rectTransform, targetPosition, slideDuration));
}

}  // namespace td
