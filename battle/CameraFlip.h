// The camera of the player at the top edge: draws into the upper half of the
// screen, turned half a turn so that player sees the arena upright from their side.
#pragma once

#include "platform/core/Component.h"

namespace td {

class CameraFlip : public Component {
public:
    void Start() override;
};

}  // namespace td
