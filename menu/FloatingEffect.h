// A prop that bobs up and down around a base height (world y) on game time.
#pragma once

#include "platform/core/Component.h"

namespace td {

class FloatingEffect final : public Component {
public:
    float amplitude = 0.5f;
    float frequency = 1;  // radians per second

    // Moves the height it bobs around (world y); growing props carry it along.
    void UpdateBaseYPosition(float newY) { originalY_ = newY; }
    float originalY() const { return originalY_; }
    float offset() const { return offset_; }

    void Start() override;
    void Update() override;

private:
    float originalY_ = 0;
    float offset_ = 0;
};

}  // namespace td
