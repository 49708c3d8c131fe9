/*
 * Spawns a player's charge effects, flashes and shots, and moves the shots frame by frame with
 * coroutines. Each Fire routine takes a projectile from the pools, sets its owner, plays a sound
 * and then awaits Fly, which moves it for kFlightTime and hands it back to the pool manager to be
 * hidden. Start must run first, because it captures the rotation given to whatever is spawned from
 * the pools. Scene objects are held through Ref and tested again after a wait, since they can be
 * destroyed while a routine is suspended.
 */
#include "battle/VFXController.h"

#include "battle/BattleTags.h"
#include "battle/BulletScript.h"
#include "battle/BattleEvents.h"
#include "battle/PlayerMovement.h"
#include "battle/PoolManager.h"
#include "audio/PlayerAudioController.h"
#include "platform/render/Render.h"

namespace td {

namespace {
// How long pooled effects and spent projectiles stay before they are hidden (unscaled seconds).
constexpr float kMuzzleFlashSeconds = 0.5f;
// Counted from the end of Fly, so a basic shot moves for 2 seconds and then stays where it stopped
// for another 0.5.
constexpr float kSpentShotSeconds = 0.5f;
constexpr float kFreezeEffectSeconds = 2.5f;
}  // namespace

// References that are already set are kept; only empty ones are looked up on this object. The
// rotation is read once, so later turns change the direction Fly moves shots in but not the
// orientation they spawn with.
void VFXController::Start() {
    if (!playerAudioController) playerAudioController = gameObject().GetComponent<PlayerAudioController>();
    if (!playerMovement) playerMovement = gameObject().GetComponent<PlayerMovement>();
    rotation = transform().rotation();
    playerOneVFX.currentChargeLevel = -1;
    playerTwoVFX.currentChargeLevel = -1;
}

int VFXController::ChargeLevel(float t) {
    // Tested from the highest threshold down, so the first match wins: 2.7 fails 4, passes 2.5 and
    // gives level 2. The bounds are inclusive, so exactly 1 gives level 1.
    if (t >= 4) return 3;
    if (t >= 2.5f) return 2;
    if (t >= 1) return 1;
    if (t >= 0.01f) return 0;
    return -1;
}

// Charge effects ----------------------------------------------------------------------

void VFXController::UpdateChargeEffect(PlayerVFX& vfx, float chargeTime) {
    int level = ChargeLevel(chargeTime);
    // Called repeatedly during a charge, this makes a new effect only when the level changes or
    // the current one is gone, for instance after a DestroyP1ChargeEffect.
    if (level == vfx.currentChargeLevel && vfx.currentChargeEffect) return;
    const Prefab& effect = level == 1 ? vfx.lightChargeEffect : level == 2 ? vfx.heavyChargeEffect : vfx.basicChargeEffect;
    // The flag limits the aura and its vibration to one per charge; FireChargedBullet clears it on
    // release.
    if (level == 3 && !playerChargeStarted) {
        GameObject& aura = Instantiate(vfx.playerFullCharge, transform().position(), Quat(1, 0, 0, 0), &transform());
        Input().Vibrate();
        vfx.playerEmptyCharge = &aura;
        playerChargeStarted = true;
    }
    GameObject* barrel = vfx.barrelEnd.get();
    // Without a barrel the effect is attached to this object instead. Being a child, it follows
    // its parent as that moves.
    Transform* at = barrel ? &barrel->transform : &transform();
    GameObject& copy = Instantiate(effect, at->position(), Quat(1, 0, 0, 0), at);
    vfx.currentChargeEffect = &copy;
    vfx.currentChargeLevel = level;
}

void VFXController::DestroyP1ChargeEffect() { DestroyAllWithTag(world(), "P1ChargeEffect"); }
void VFXController::DestroyP2ChargeEffect() { DestroyAllWithTag(world(), "P2ChargeEffect"); }

// Firing ---------------------------------------------------------------------------------

void VFXController::PlayMuzzleFlash(PlayerVFX& vfx) {
    PoolManager* pools = PoolManager::Instance(world());
    if (!pools) return;
    GameObject* gun = vfx.gun.get();
    // The flash appears at the gun, or at this object when no gun is set. The pool may return
    // none, hence the test before scheduling its hiding.
    GameObject* flash = pools->SpawnFromPool("MuzzleFlash", gun ? gun->transform.position() : transform().position(), rotation);
    if (flash) StartCoroutine(pools->DeactivateAfterDelay(flash, kMuzzleFlashSeconds));
}

GameObject* VFXController::SpawnShot(ShotKind kind, PlayerVFX& vfx) {
    PoolManager* pools = PoolManager::Instance(world());
    if (!pools) {
        Log().Error("VFXController: no PoolManager in the scene; nothing can be fired.");
        return nullptr;
    }
    GameObject* gun = vfx.gun.get();
    GameObject* shot = pools->SpawnFromPool(NamesOf(kind).poolTag, gun ? gun->transform.position() : transform().position(), rotation);
    if (!shot) return nullptr;
    // OwnerOf compares addresses, so vfx must be the playerOneVFX or playerTwoVFX member itself: a
    // copy of playerOneVFX would be numbered 2.
    if (auto* bullet = shot->GetComponent<BulletScript>()) bullet->playerNumber = OwnerOf(vfx);
    // Reached only when a projectile was really handed out, so failed spawns are not counted.
    world().counters().Add("shotsFired");
    return shot;
}

float VFXController::SpeedOf(ShotKind kind) const {
    switch (kind) {
        case ShotKind::Mid: return chargedLightSpeed;
        case ShotKind::Power: return chargedHeavySpeed;
        case ShotKind::Reflected: return reflectedBulletSpeed;
        case ShotKind::Basic: break;
    }
    return bulletSpeed;
}

Vec3 VFXController::FacingThisFrame() {
    // Every shot in flight moves along it: worked out once a frame, not once a shot.
    int64_t frame = Time().frameCount;
    // facingFrame_ starts at -1, which makes the first call compute the direction. A turn made
    // after the first call of a frame reaches the shots in the next frame.
    if (frame != facingFrame_) {
        facing_ = transform().forward();
        facingFrame_ = frame;
    }
    return facing_;
}

// Straight along this player's facing at the moment of each frame; the first move
// is made in the frame of the spawn.
Routine VFXController::Fly(Ref<GameObject> shot, float speed, bool speedByType) {
    // The routine can outlast this controller, so it keeps a Ref to itself to test after each wait
    // before using any member again.
    Ref<VFXController> self = this;
    Ref<BulletScript> bullet = shot ? shot->GetComponent<BulletScript>() : nullptr;
    Ref<PoolManager> pools = PoolManager::Instance(world());
    // Remembers which hand-out of the pooled object this flight belongs to. A later hand-out
    // changes the count, and the loop then stops instead of moving the same object twice per
    // frame.
    uint32_t use = pools && shot ? pools->HandOutCount(*shot) : 0;
    // With `speedByType` the speed is chosen again each frame from the projectile's hit
    // class; the class is looked up by name only when it differs from the last frame's
    // (an empty one names no kind, as the basic kind it starts from says).
    ShotKind kind = ShotKind::Basic;
    std::string kindOf;
    float flight = 0;
    // Time is summed from frame deltas, so distance does not depend on frame rate: at speed 4 with
    // steps of 0.5 s there are 4 moves of 2 units, 8 in all.
    while (flight < kFlightTime) {
        GameObject* go = shot.get();
        // Destroyed (the celebration clears the arena): nothing left to fly.
        if (!go) co_return;
        // Handed out again for another shot (the ring came round): that flight owns it now.
        if (pools && pools->HandOutCount(*go) != use) co_return;
        float s = speed;
        if (speedByType) {
            BulletScript* b = bullet.get();
            if (b && b->bulletType != kindOf) {
                // A projectile whose hit class names no kind flies at the basic speed.
                kind = ShotKind::Basic;
                KindOfBulletType(b->bulletType, kind);
                kindOf = b->bulletType;
            }
            // A shot without a BulletScript falls back to the speed passed in, which is 0 for
            // reflected shots, so it would stay in place.
            s = b ? SpeedOf(kind) : speed;
        }
        float dt = Time().deltaTime;
        go->transform.SetPosition(go->transform.position() + FacingThisFrame() * (s * dt));
        flight += dt;
        co_await NextFrame();
        // Must come straight after the wait, because the next pass reads speeds and the cached
        // facing from this object.
        if (!self) co_return;
    }
    if (PoolManager* manager = pools.get(); manager && shot)
        StartCoroutine(manager->DeactivateAfterDelay(shot, kSpentShotSeconds));
}

void VFXController::FiringSteps(const SoundEvent& sound) {
    sound.Post(Sound(), gameObject());
    // Both resets are started without being awaited, so the caller goes on to the flight at once
    // while BasicShot is cleared after 0.5 s and Shoot after 1 s.
    StartCoroutine(StopShoot(0.5f));
    StartCoroutine(RemoveGun(1));
    StopAnimationBools();
}

Routine VFXController::FireBulletCoroutine(PlayerVFX& vfx) {
    if (playerAudioController) playerAudioController->Play_Blaster_Low.Post(Sound(), gameObject());
    Ref<GameObject> shot = SpawnShot(ShotKind::Basic, vfx);
    if (!shot) co_return;
    // Awaiting the flight keeps this routine running until the shot has finished moving, so a
    // caller awaiting it waits just as long.
    co_await StartCoroutine(Fly(shot, bulletSpeed, false));
}

Routine VFXController::FireChargedBullet(ChargedShot request, PlayerVFX& vfx) {
    // The next charge may spawn the aura again.
    playerChargeStarted = false;
    Ref<PlayerAudioController> audio = playerAudioController;
    // Used when there is no audio controller, so that FiringSteps still runs its animation part.
    SoundEvent none;
    ShotKind kind = ShotKind::Basic;
    // No charge, or a release of 16 seconds or more: nothing is fired.
    if (!request.Fires(kind)) co_return;
    // A banked shot is a Power shot whatever the kind says. It sets the firing flags itself, and
    // the timers in FiringSteps clear them again.
    if (request.banked) {
        if (PlayerMovement* pm = playerMovement.get()) {
            if (Animator* body = pm->animator.get()) body->SetBool("BasicShot", true);
            if (Animator* gun = pm->gunAnimator.get()) gun->SetBool("Shoot", true);
        }
        Ref<GameObject> shot = SpawnShot(ShotKind::Power, vfx);
        if (!shot) co_return;
        FiringSteps(audio ? audio->Play_Blaster_High : none);
        co_await StartCoroutine(Fly(shot, chargedHeavySpeed, false));
        // Here the trigger is raised only once the flight is over; the other branches raise it
        // before the flight.
        StartCoroutine(AnimationTriggers());
    } else if (kind == ShotKind::Power) {
        Ref<GameObject> shot = SpawnShot(ShotKind::Power, vfx);
        if (!shot) co_return;
        FiringSteps(audio ? audio->Play_Blaster_High : none);
        StartCoroutine(AnimationTriggers());
        co_await StartCoroutine(Fly(shot, chargedHeavySpeed, false));
    } else if (kind == ShotKind::Mid) {
        Ref<GameObject> shot = SpawnShot(ShotKind::Mid, vfx);
        if (!shot) co_return;
        FiringSteps(audio ? audio->Play_Blaster_Med : none);
        StartCoroutine(AnimationTriggers());
        co_await StartCoroutine(Fly(shot, chargedLightSpeed, false));
    } else {
        // A short charge: the low blaster, then a basic shot (which plays it again).
        FiringSteps(audio ? audio->Play_Blaster_Low : none);
        StartCoroutine(AnimationTriggers());
        co_await StartCoroutine(FireBulletCoroutine(vfx));
    }
}

// The string is taken by value so that the coroutine owns its copy while suspended; vfx is only a
// reference and must outlive its use here.
Routine VFXController::FireReflectedShot(PlayerVFX& vfx, std::string bulletType) {
    // One kind stronger than the shot that was reflected; a hit class that names
    // no kind sends nothing back.
    ShotKind hit = ShotKind::Basic;
    if (!KindOfBulletType(bulletType, hit)) co_return;
    Ref<GameObject> shot = SpawnShot(StrongerThan(hit), vfx);
    if (!shot) co_return;
    if (playerAudioController) playerAudioController->Play_Blaster_High.Post(Sound(), gameObject());
    if (Scenes().ActiveSceneName() == "TrainingRoom") BattleEvents::Of(world()).trainingShotFired.Invoke(*shot);
    // The speed argument is 0 because Fly picks the speed each frame from the projectile's own hit
    // class.
    co_await StartCoroutine(Fly(shot, 0, true));
}

// Takes the pool tag directly instead of a ShotKind, so it bypasses SpawnShot and adds nothing to
// shotsFired.
Routine VFXController::FirePowerShot(PlayerVFX& vfx, std::string tag) {
    PoolManager* pools = PoolManager::Instance(world());
    GameObject* gun = vfx.gun.get();
    Ref<GameObject> shot = pools ? pools->SpawnFromPool(tag, gun ? gun->transform.position() : transform().position(), rotation) : nullptr;
    if (!shot) co_return;
    // Done after the spawn check, so the aura stays when no projectile could be had.
    if (GameObject* aura = vfx.playerEmptyCharge.get()) Destroy(*aura);
    // Set before trainingShotFired is invoked, so listeners already see the owner.
    if (auto* bullet = shot->GetComponent<BulletScript>()) bullet->playerNumber = OwnerOf(vfx);
    if (playerAudioController) playerAudioController->Play_Blaster_High.Post(Sound(), gameObject());
    BattleEvents::Of(world()).trainingShotFired.Invoke(*shot);
    co_await StartCoroutine(Fly(shot, reflectedBulletSpeed, false));
}

// Freeze -----------------------------------------------------------------------------------

void VFXController::Freeze() {
    Input().Vibrate();
    if (PoolManager* pools = PoolManager::Instance(world())) {
        GameObject* fx = pools->SpawnFromPool("FreezeVFX", transform().position(), rotation);
        if (fx) StartCoroutine(pools->DeactivateAfterDelay(fx, kFreezeEffectSeconds));
    }
    if (playerAudioController)
        (isTraining ? playerAudioController->Play_Player_Gold_Hit_Training : playerAudioController->Play_Player_Gold_Hit).Post(Sound(), gameObject());
    Input().Vibrate();
}

// Animation steps ----------------------------------------------------------------------------

void VFXController::StopAnimationBools() {
    if (PlayerMovement* pm = playerMovement.get())
        if (Animator* body = pm->animator.get()) body->SetBool("Charging", false);
}

Routine VFXController::AnimationTriggers() {
    Ref<PlayerMovement> pm = playerMovement;
    if (pm && pm->animator) pm->animator->SetTrigger("ChargeShot");
    co_await WaitForSeconds(0.01f);
    // An animator trigger stays set until a transition consumes it; resetting it keeps an unused
    // one from firing a later transition.
    if (pm && pm->animator) pm->animator->ResetTrigger("ChargeShot");
}

Routine VFXController::StopShoot(float waitTime) {
    Ref<PlayerMovement> pm = playerMovement;
    // The Ref is taken before the wait and tested after it, as the player may be destroyed
    // meanwhile.
    co_await WaitForSeconds(waitTime);
    if (pm && pm->animator) pm->animator->SetBool("BasicShot", false);
}

Routine VFXController::RemoveGun(float waitTime) {
    Ref<PlayerMovement> pm = playerMovement;
    co_await WaitForSeconds(waitTime);
    if (pm && pm->gunAnimator) pm->gunAnimator->SetBool("Shoot", false);
}

}  // namespace td
