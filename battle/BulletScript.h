// A projectile's hit logic: a raised shield reflects the shot, a player takes
// damage, a shooting-range target takes damage; anything else lets it fly on.
#pragma once

#include "battle/IPoolable.h"
#include "battle/PoolableObject.h"
#include "platform/core/Component.h"

#include <string>

namespace td {

class GameObject;
class Collider;

class BulletScript : public Component, public IPoolable {
public:
    // Projectiles pass through one another and react to nothing but players and
    // targets: their colliders share a layer that does not meet itself, so the
    // contacts search never looks at shot against shot (dozens fly at once).
    static constexpr int kProjectileLayer = 1;
    static void LetProjectilesPassEachOther(World& world);

    // Hit class: "Light", "Medium", "Large" or "Max".
    std::string bulletType = "Light";
    float bulletDamage = 10;
    // An effect of the projectile, hidden after a player hit.
    Ref<GameObject> impact;
    // Not used by the hit logic (the shield effect comes from the pool "BlockFX").
    Ref<GameObject> blockFX;
    // Owner: 1 for PlayerOne, 2 for PlayerTwo, 0 after a reset. Not read by the hit logic.
    int playerNumber = 0;
    bool isTrainingMode = false;

    // Delay of the hiding scheduled after a hit (unscaled seconds).
    static constexpr float kHideDelay = 0.01f;

    void Awake() override;
    void ResetObject() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void HitShield(GameObject& player);
    void HitPlayer(GameObject& player);
    void HitTarget(GameObject& target);
    // Schedules the hiding of this projectile, then of `second` if set.
    void HideAfterHit(GameObject* second);

    RestartableParts parts_;
};

}  // namespace td
