// A hotspot marker that shows while the camera is near its snap point (within
// proximityThreshold, the edge included) and hides otherwise, easing its UI
// group's opacity towards the target at twice the frame time per frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UI.h"

namespace td {

class HotspotController final : public Component {
public:
    Ref<GameObject> cameraTransform;
    Ref<GameObject> snappingPoint;
    float proximityThreshold = 3;
    // How near its aim the opacity comes before it takes it exactly.
    static constexpr float kSettled = 0.002f;

    void Start() override;
    void Update() override;

private:
    Ref<CanvasGroup> canvasGroup_;
};

}  // namespace td
