// Combat effects and shot spawning of one player: the only place projectiles
// are taken from the pools and flown; also the charge effects growing on the
// gun, the full-charge aura, the muzzle flash, the firing sounds, the freeze
// effect and the animation flags that go with each shot.
#pragma once

#include "battle/ShotKind.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"

#include <string>
#include <string_view>

namespace td {

class GameObject;
class PlayerMovement;
class PlayerAudioController;

class VFXController : public Component {
public:
    // One player's effect templates and where they appear.
    struct PlayerVFX {
        Prefab basicChargeEffect;  // charge levels 0 and 3
        Prefab lightChargeEffect;  // level 1
        Prefab heavyChargeEffect;  // level 2
        Prefab playerFullCharge;   // aura from level 3
        Ref<GameObject> playerEmptyCharge;  // the aura shown now, or none
        Ref<GameObject> barrelEnd;          // charge effects are made its children
        Ref<GameObject> gun;                // projectiles and the muzzle flash leave here
        Ref<GameObject> currentChargeEffect;
        int currentChargeLevel = -1;
    };

    PlayerVFX playerOneVFX;
    PlayerVFX playerTwoVFX;
    Ref<PlayerAudioController> playerAudioController;
    float bulletSpeed = 4;            // units per second
    float chargedLightSpeed = 6.5f;
    float chargedHeavySpeed = 9;
    float reflectedBulletSpeed = 7;
    // Rotation of every projectile and effect spawned here (the object's own at start).
    Quat rotation{1, 0, 0, 0};
    Ref<PlayerMovement> playerMovement;
    bool playerChargeStarted = false;
    bool isTraining = false;

    // Projectile flight time before it is hidden (seconds).
    static constexpr float kFlightTime = 2;

    // Charge level of a charge time: -1 (none), 0 basic, 1 light, 2 heavy, 3 full.
    static int ChargeLevel(float chargeTime);

    void UpdateChargeEffect(PlayerVFX& playerVFX, float chargeTime);
    void DestroyP1ChargeEffect();
    void DestroyP2ChargeEffect();
    void PlayMuzzleFlash(PlayerVFX& playerVFX);
    Routine FireBulletCoroutine(PlayerVFX& playerVFX);
    Routine FireChargedBullet(ChargedShot shot, PlayerVFX& playerVFX);
    Routine FireReflectedShot(PlayerVFX& playerVFX, std::string bulletType);
    Routine FirePowerShot(PlayerVFX& playerVFX, std::string tag);
    void Freeze();
    void StopAnimationBools();
    Routine AnimationTriggers();
    Routine StopShoot(float waitTime);
    Routine RemoveGun(float waitTime);

    // The owner number of a projectile fired with this set: 1 for playerOneVFX, else 2.
    int OwnerOf(const PlayerVFX& playerVFX) const { return &playerVFX == &playerOneVFX ? 1 : 2; }

    void Start() override;

private:
    // Spawns `poolTag` at the gun, sets its owner; nullptr when the pool gave none.
    GameObject* SpawnShot(ShotKind kind, PlayerVFX& playerVFX);
    // Flies `shot` along this object's facing for the flight time, then schedules
    // its hiding. With `speedByType` the speed follows the shot's own hit class,
    // read again every frame.
    Routine Fly(Ref<GameObject> shot, float speed, bool speedByType);
    float SpeedOf(ShotKind kind) const;
    // This object's forward direction as of the first ask in the current frame.
    Vec3 FacingThisFrame();
    Vec3 facing_{0, 0, 1};
    int64_t facingFrame_ = -1;
    // The firing steps: the sound, StopShoot(0.5), RemoveGun(1), StopAnimationBools.
    void FiringSteps(const SoundEvent& sound);
};

}  // namespace td
