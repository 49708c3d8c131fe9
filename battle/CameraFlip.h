// The camera of the player at the top edge: draws into the upper half of the
// screen, mirrored top to bottom so that player sees the arena upright.
#pragma once

#include "platform/core/Component.h"

namespace td {

class CameraFlip : public Component {
public:
    void Start() override;
};

}  // namespace td
