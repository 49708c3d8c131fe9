// Turns the scene's sky slowly about the vertical axis, in a direction drawn
// once, on unscaled time (it keeps turning while the game stands still). The
// angle (degrees) goes to the sky material's "_Rotation" and is never wrapped.
#pragma once

#include "platform/core/Component.h"

namespace td {

class SkyboxRotator final : public Component {
public:
    float rotationSpeed = 1;  // degrees per unscaled second

    float currentRotationY() const { return currentRotationY_; }
    int direction() const { return direction_; }

    void Start() override;
    void Update() override;

private:
    float currentRotationY_ = 0;
    int direction_ = 1;
};

}  // namespace td
