// Engine-side components that advance every frame after the routines (step 4),
// such as animators. Game code does not derive from it.
#pragma once

#include "platform/core/Component.h"

namespace td {

struct GameTime;

class Ticker : public Component {
public:
    virtual void Tick(const GameTime& time) = 0;
};

}  // namespace td
