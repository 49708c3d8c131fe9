// A panel that slides into its place whenever it is enabled: it jumps to its
// place plus `positionOffset` and moves straight back over `slideDuration` game
// seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace td {

class RectTransform;

class SlideInAnimation : public Component {
public:
    float slideDuration = 0.5f;  // seconds
    Vec2 positionOffset{0};      // canvas units
    Vec2 targetPosition{0};      // captured when enabled
    Ref<RectTransform> rectTransform;  // its own

    void Awake() override;
    void OnEnable() override;
};

}  // namespace td
