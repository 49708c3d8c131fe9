// A pooled effect: each hand-out restarts its particle effects and its animator.
#pragma once

#include "battle/IPoolable.h"
#include "platform/core/Component.h"

#include <vector>

namespace td {

class GameObject;
class ParticleSystem;
class Animator;

// The particle effects among an object's children and its own animator, found
// once, so a hand-out restarts them without searching or allocating.
struct RestartableParts {
    std::vector<Ref<ParticleSystem>> particles;
    Ref<Animator> animator;
    bool collected = false;

    void Collect(GameObject& root);
    // Every particle effect stopped, cleared and played; the animator rebound and
    // advanced by zero time so it starts from its first state.
    void Restart(GameObject& root);
};

class PoolableObject : public Component, public IPoolable {
public:
    void Awake() override;
    void ResetObject() override;

private:
    RestartableParts parts_;
};

}  // namespace td
