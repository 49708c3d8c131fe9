/*
 * Turns value and size into handle anchors: size 0.25 at value 1 covers 0.75 to 1, so size must be
 * set first.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/core/Math.h"
#include "platform/ui/UI.h"

#include <algorithm>

namespace td {

void Scrollbar::SetValue(float v) {
    value_ = Clamp01(v);
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    float length = std::clamp(size, 0.0f, 1.0f);
    float bottom = (1 - length) * value_;
    handle->anchorMin = {0, bottom};
    handle->anchorMax = {1, bottom + length};
}

}  // namespace td
