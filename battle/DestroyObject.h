// Destroys its object once `waitTime` game seconds have passed (short-lived effects).
#pragma once

#include "platform/core/Component.h"

namespace td {

class DestroyObject : public Component {
public:
    float currentTime = 0;
    float waitTime = 0.5f;
    void Update() override;
};

}  // namespace td
