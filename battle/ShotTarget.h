// Something on the arena a shot can damage that is no player (the shooting range's
// targets): a projectile touching an object tagged "Target" that carries one calls
// TakeDamage with its damage.
#pragma once

#include "platform/core/Component.h"

namespace td {

class ShotTarget : public Component {
public:
    virtual void TakeDamage(float damage) = 0;
};

}  // namespace td
