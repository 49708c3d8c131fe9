// The battle's templates and looks: the four projectiles, the pooled effects
// (muzzle flash, impact, shield hit, freeze), the charge effects and the
// full-charge aura of each player, the death burst, the pool list with its
// sizes, and the animation controllers of the players and the HUD flashes.
#pragma once

#include "battle/PoolManager.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "scenes/SceneKitAnimation.h"

#include <span>
#include <vector>

namespace td::battle_look {

// One shot kind: its pool, the projectile's tag and hit class, and its look.
struct ShotKind {
    const char* poolTag;        // also the name of its template
    const char* projectileTag;
    const char* bulletType;     // the hit class the players' health reads
    float damage;
    float diameter;             // world units: the projectile's scale (its collider grows with it)
    float glowSize;             // world units across the halo drawn round it, the size a player sees
    Color color;
    int poolSize;               // most of this kind in use at once
};

// Basic, mid, power and reflected shot, in that order.
std::span<const ShotKind> ShotKinds();

// The colour a side wears in its arena and HUD: the loadout's colour of that
// player; the computer opponent's side a neutral grey (its indicator cycles).
Color SideColor(const World& world, int playerNumber, bool againstComputer);

// Damage of a basic shot; a player has kMaxHealth.
inline constexpr int kMaxHealth = 30;

// The wrist shield, the shield emblem and the HUD's shield pips.
inline constexpr Color kShieldColor{0.3f, 0.75f, 1};

Prefab ProjectilePrefab(const ShotKind& kind);
Prefab MuzzleFlashPrefab();
Prefab ImpactPrefab();
Prefab BlockFxPrefab();
Prefab FreezeFxPrefab();
// Gun effects of charge levels 0 (and 3), 1 and 2, tagged "P1ChargeEffect" /
// "P2ChargeEffect": each level larger, brighter and quicker than the last, in the
// colour of the shot it releases; from level 1 on a ring round the barrel per level.
Prefab ChargeEffectPrefab(int playerNumber, int level);
// The aura from charge level 3, tagged "PlayerOneChargeAura" / "PlayerTwoChargeAura",
// gold with sparks of the player's colour `tint`.
Prefab ChargeAuraPrefab(int playerNumber, Color tint);
// Spawned three times where a player falls; removes itself.
Prefab DeathParticlesPrefab();

// Every pool of a battle, sized for the most objects of each tag in use at once.
std::vector<PoolManager::Pool> BattlePools();

// Animation controllers (shared by both players). Pose functions move the object
// that carries the animator.
kit::ControllerPtr BodyController();
kit::ControllerPtr GunController();
// The glow a tap lights on the gun's barrel end: grows while the shot winds up
// (see GunWindUp), as bright as a basic shot.
inline constexpr const char* kWindUpGlowName = "Wind-up Glow";
kit::ControllerPtr WristController();
kit::ControllerPtr ShieldController();
// A HUD flash overlay: its image pulses while the object is active.
kit::ControllerPtr FlasherController();

}  // namespace td::battle_look
