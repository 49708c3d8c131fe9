// Grows and hides the wind-up glow from the gun's "Shoot" flag (see GunWindUp.h).
#include "scenes/GunWindUp.h"

#include "battle/PlayerMovement.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>

namespace td {

float GunWindUp::Wait() const {
    PlayerMovement* m = movement.get();
    return m ? std::max(m->shootVFXWait, 0.01f) : 1.0f;
}

bool GunWindUp::IsWindingUp() const { return age_ < Wait(); }

float GunWindUp::Progress() const { return IsWindingUp() ? std::clamp(age_ / Wait(), 0.0f, 1.0f) : 0.0f; }

void GunWindUp::LateUpdate() {
    Animator* gun = gunAnimator.get();
    PlayerMovement* m = movement.get();
    bool shooting = gun && gun->GetBool("Shoot");
    bool charging = m && m->isCharging;
    // A tap: the flag rises without a charge.
    if (shooting && !wasShooting_ && !charging) age_ = 0;
    else age_ += Time().deltaTime;
    wasShooting_ = shooting;
    if (charging) age_ = 1e9f;

    GameObject* g = glow.get();
    if (!g) return;
    bool on = IsWindingUp();
    if (g->activeSelf() != on) g->SetActive(on);
    if (!on) return;
    // Eased growth with a quickening flicker, as if the charge is building up.
    float t = age_ / Wait();
    float eased = 1 - (1 - t) * (1 - t);
    float flicker = 1 + 0.06f * std::sin(age_ * (20 + 40 * t));
    g->transform.localScale = Vec3((startSize + (fullSize - startSize) * eased) * flicker);
}

}  // namespace td
