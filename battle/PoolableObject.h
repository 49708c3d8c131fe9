// A pooled effect: each hand-out restarts its particle effects and its animator.
#pragma once

#include "battle/IPoolable.h"
#include "platform/core/Component.h"

namespace td {

class GameObject;

class PoolableObject : public Component, public IPoolable {
public:
    void ResetObject() override;
    // Restarts every particle effect among the children of `root` and rebinds its
    // animator (shared by projectiles and effects).
    static void Restart(GameObject& root);
};

}  // namespace td
