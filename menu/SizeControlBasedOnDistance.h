// A prop that grows and rises while the camera is near (within influenceDistance,
// the edge included) and shrinks and sinks back when it leaves. Each crossing runs
// one transition of transitionDuration game seconds from wherever the last left off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Render.h"

namespace td {

class FloatingEffect;

class SizeControlBasedOnDistance final : public Component {
public:
    Ref<Camera> mainCamera;
    // What is scaled and moved.
    Ref<GameObject> targetObject;
    float influenceDistance = 10;
    float minScale = 0.5f, maxScale = 2;
    float minYPosition = 1, maxYPosition = 5;  // world y
    float transitionDuration = 1;
    // Bobs around the height the transition reaches, when set.
    Ref<FloatingEffect> floatingEffect;

    bool isWithinDistance() const { return isWithinDistance_; }

    void Update() override;

private:
    Routine Transition(float scale, float y);
    // Height and bobbing base together.
    void PlaceAt(float scale, float y);
    bool isWithinDistance_ = false;
};

}  // namespace td
