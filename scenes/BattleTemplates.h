// The battle's templates and looks: the four projectiles, the pooled effects
// (muzzle flash, impact, shield hit, freeze), the charge effects and the
// full-charge aura of each player, the death burst, the pool list with its
// sizes, and the animation controllers of the players and the HUD flashes.
#pragma once

#include "battle/PoolManager.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <memory>
#include <string>
#include <vector>

namespace td::battle_look {

// One shot kind: pool tag, projectile tag, hit class and look.
struct ShotKind {
    const char* poolTag;
    const char* projectileTag;
    const char* bulletType;
    float damage;
    float diameter;
    Color color;
};

// Basic, mid, power and reflected shot, in that order.
const std::vector<ShotKind>& ShotKinds();

// Damage of a basic shot; a player has kMaxHealth.
inline constexpr int kMaxHealth = 30;

Prefab ProjectilePrefab(const ShotKind& kind);
Prefab MuzzleFlashPrefab();
Prefab ImpactPrefab();
Prefab BlockFxPrefab();
Prefab FreezeFxPrefab();
// Gun effects of charge levels 0 (and 3), 1 and 2, tagged "P1ChargeEffect" / "P2ChargeEffect".
Prefab ChargeEffectPrefab(int playerNumber, int level);
// The aura from charge level 3, tagged "PlayerOneChargeAura" / "PlayerTwoChargeAura".
Prefab ChargeAuraPrefab(int playerNumber);
// Spawned three times where a player falls; removes itself.
Prefab DeathParticlesPrefab();

// Every pool of a battle, sized for the most objects of each tag in use at once.
std::vector<PoolManager::Pool> BattlePools();

// Animation controllers (shared by both players). Pose functions move the object
// that carries the animator.
std::shared_ptr<const AnimatorController> BodyController();
std::shared_ptr<const AnimatorController> GunController();
std::shared_ptr<const AnimatorController> WristController();
std::shared_ptr<const AnimatorController> ShieldController();
// A HUD flash overlay: its image pulses while the object is active.
std::shared_ptr<const AnimatorController> FlasherController();

// Helpers for builders: a mesh child with a material.
GameObject& AddMesh(World& world, GameObject& parent, const std::string& name, PrimitiveMesh mesh, MaterialPtr material,
                    Vec3 localPosition, Vec3 localScale, Vec3 localEuler = Vec3(0));
// A mesh child that lies under everything else: a floor, a line or a disc on it
// (see MeshRenderer::ground).
GameObject& AddGround(World& world, GameObject& parent, const std::string& name, PrimitiveMesh mesh, MaterialPtr material,
                      Vec3 localPosition, Vec3 localScale, Vec3 localEuler = Vec3(0));
MaterialPtr Glow(const std::string& name, Color color, float alpha = 1);

}  // namespace td::battle_look
