// The gun's wind-up glow: a tap sets the gun animator's "Shoot" flag at once, but
// the shot leaves only `shootVFXWait` game seconds later; this makes the wait
// visible. From the moment the flag rises the glow at the barrel end grows, and it
// is gone when the shot leaves (the muzzle flash takes over). A charge has effects
// of its own, so the glow stays off while charging. It only reads the controller.
#pragma once

#include "platform/core/Component.h"

namespace td {

class Animator;
class PlayerMovement;

class GunWindUp : public Component {
public:
    Ref<Animator> gunAnimator;
    Ref<PlayerMovement> movement;
    Ref<GameObject> glow;
    // World units across the glow when it starts and just before the shot leaves.
    // Large enough to show past the player's own head from behind.
    float startSize = 0.16f;
    float fullSize = 0.62f;

    // A tap's shot is winding up, and how far it has come (0 at the tap .. 1 as it leaves).
    bool IsWindingUp() const;
    float Progress() const;

    void LateUpdate() override;

private:
    float Wait() const;
    // Game seconds since the flag last rose for a tap, and whether it was up last frame.
    float age_ = 1e9f;
    bool wasShooting_ = false;
};

}  // namespace td
