// A control point placed around the menu: how close the camera is to it, as a
// blend value from 1 (at the point) to 0 (boundaryRadius away and farther), and
// the direction it stands for.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Render.h"

namespace td {

class CameraAnimationPoints final : public Component {
public:
    enum class PointDirection { Up = 0, Left = 1, Right = 2, Down = 3, Center = 4 };

    PointDirection direction = PointDirection::Center;
    Ref<Camera> mainCamera;
    float boundaryRadius = 5;

    float GetBlendValue() const { return blendValue_; }
    PointDirection GetPointDirection() const { return direction; }

    void Update() override;

private:
    float blendValue_ = 0;
};

}  // namespace td
