// PlayerMovement, action half: ammunition and its refill, tap shots, charging and
// releases, banked shots, the shield and its reflections.
#include "battle/BattleTags.h"
#include "battle/BattleEvents.h"
#include "battle/PlayerMovement.h"
#include "battle/UIController.h"
#include "battle/VFXController.h"
#include "audio/PlayerAudioController.h"
#include "platform/core/World.h"

#include <charconv>
#include <string>

namespace td {

// Ammunition ---------------------------------------------------------------------------

void PlayerMovement::HandleBulletRecharge() {
    // Six is full; a count above six (a shield's extra bullet) is left as it is.
    if (bulletCount > 5) return;
    float dt = Time().deltaTime;
    bulletChargeTime += dt;
    if (bulletCount <= 0) {
        penalty = true;
        penaltyTime += dt;
        if (penaltyTime > penaltyWaitTime) {
            penalty = false;
            penaltyTime = 0;
        }
    }
    if (penalty) return;
    float wait = bulletCount < 1 ? bulletWaitTime : bulletLatterWaitTime;
    if (bulletChargeTime > wait) {
        bulletCount += 1;
        bulletChargeTime = 0;
        if (uiController) uiController->UpdateBulletCharge(bulletCount);
    }
}

// Touch end and taps ----------------------------------------------------------------------

void PlayerMovement::TouchEnded(const Touch&, std::string_view auraTag) {
    if (isCharging && !hasFiredChargeShot) FireChargedBullet();
    canShoot = true;
    canBlock = true;
    if (isTapInitiated && !isDragging && !hasBlocked) {
        if (bankedShot == 2) {
            // The releasing touch's own tap: refused by the cooldown right after the release.
            bankedShot = 1;
            ShootChargedShot(ChargedShot::Banked());
        } else if (bankedShot == 1) {
            bankedShot = 0;
            ShootChargedShot(ChargedShot::Banked());
            DestroyAllWithTag(world(), auraTag);
        }
        HandleTapGesture();
    }
    ResetGestures();
}

void PlayerMovement::HandleTapGesture() {
    if (hasFiredChargeShot) {
        // This touch already fired a charged or banked shot.
        hasFiredChargeShot = false;
        return;
    }
    if (isCharging || !canShoot) return;
    if (bulletCount >= 1) {
        bulletCount -= 1;
        StartCoroutine(Shoot());
        timeSinceLastShot = 0;
        penalty = false;
    } else if (penalty && timeSinceLastShot > penaltyBulletDelay) {
        // A dry shot: fired without a bullet, the display flashes and the stall goes on.
        if (uiController) uiController->Run(uiController->BulletFlash());
        StartCoroutine(Shoot());
        timeSinceLastShot = 0;
    } else {
        penalty = true;
    }
}

Routine PlayerMovement::Shoot() {
    // A shot started under the shield fizzles; its bullet stays spent.
    if (isBlocking) co_return;
    Ref<PlayerMovement> self = this;
    bulletChargeTime = 0;
    isShooting = true;
    shootingTimer = 0;
    SetBodyFlag("BasicShot", true);
    SetGunFlag(true);
    co_await WaitForSeconds(shootVFXWait);
    if (!self) co_return;
    if (uiController) uiController->UpdateBulletCharge(bulletCount);
    if (VFXController* vfx = vFXController.get()) {
        VFXController::PlayerVFX& set = IsPlayerOne() ? vfx->playerOneVFX : vfx->playerTwoVFX;
        vfx->PlayMuzzleFlash(set);
        vfx->StartCoroutine(vfx->FireBulletCoroutine(set));
    }
}

// Charging -------------------------------------------------------------------------------

void PlayerMovement::StartCharging() {
    hasCharged = true;
    isCharging = true;
    hasFiredChargeShot = false;
    SetBodyFlag("Charging", true);
    SetGunFlag(true);
    PlayChargeUpHighSound();
}

void PlayerMovement::PlayChargeUpHighSound() {
    if (!playerAudioController) return;
    PlayingId id = playerAudioController->Play_ChargeUp_High.Post(Sound(), gameObject());
    activeChargeSoundIDs.push_back(id);
}

void PlayerMovement::StopChargeUpHighSound() {
    if (activeChargeSoundIDs.empty()) return;
    for (PlayingId id : activeChargeSoundIDs) Sound().StopPlayingID(id);
    activeChargeSoundIDs.clear();
}

void PlayerMovement::BankChargedShot() {
    bankedShot = 2;
    // Repeats every frame of a long charge: formatted on the stack, not the heap.
    char text[24] = "Banked ";
    auto end = std::to_chars(text + 7, text + sizeof text, bankedShot).ptr;
    Log().Info(std::string_view(text, static_cast<size_t>(end - text)));
}

void PlayerMovement::FireChargedBullet() {
    StopChargeUpHighSound();
    if (hasFiredChargeShot) return;
    if (chargeTime >= 1) {
        chargeFireDetected = true;
        StartCoroutine(ResetBulletDetect());
    }
    ShootChargedShot(ChargedShot::Released(chargeTime));
    chargeTime = 0;
    // The release costs a bullet even when the cooldown refused the shot, and even below zero.
    bulletCount -= 1;
    if (uiController) uiController->UpdateBulletCharge(bulletCount);
    isHit = false;
    DestroyOwnChargeEffects();
    isCharging = false;
    hasCharged = false;
    hasFiredChargeShot = true;
}

Routine PlayerMovement::ResetBulletDetect() {
    Ref<PlayerMovement> self = this;
    int release = ++chargeReleases_;
    co_await WaitForSeconds(1);
    // A later release keeps the flag for its own full second.
    if (self && release == chargeReleases_) chargeFireDetected = false;
}

void PlayerMovement::ShootChargedShot(ChargedShot shot) {
    float now = static_cast<float>(Time().time);
    if (now - lastChargeShotTime < chargeShotCooldown) {
        chargeTime = 0;
        isCharging = false;
        hasCharged = false;
        return;
    }
    lastChargeShotTime = now;
    chargeTime = 0;
    if (VFXController* vfx = vFXController.get())
        vfx->StartCoroutine(vfx->FireChargedBullet(shot, IsPlayerOne() ? vfx->playerOneVFX : vfx->playerTwoVFX));
    isHit = false;
    DestroyOwnChargeEffects();
    isCharging = false;
    hasCharged = false;
    hasFiredChargeShot = true;
}

void PlayerMovement::HasBeenHit() {
    SetBodyFlag("Charging", false);
    isCharging = false;
    bankedShot = 0;
    chargeTime = 0;
    hasFiredChargeShot = false;
    hasCharged = false;
    if (VFXController* vfx = vFXController.get()) {
        VFXController::PlayerVFX& set = IsPlayerOne() ? vfx->playerOneVFX : vfx->playerTwoVFX;
        if (GameObject* aura = set.playerEmptyCharge.get()) Destroy(*aura);
    }
    DestroyOwnChargeEffects();
    isHit = false;
}

void PlayerMovement::DestroyOwnChargeEffects() {
    VFXController* vfx = vFXController.get();
    if (!vfx) return;
    if (IsPlayerOne()) vfx->DestroyP1ChargeEffect();
    else vfx->DestroyP2ChargeEffect();
}

// Shield ------------------------------------------------------------------------------------

Routine PlayerMovement::Block() {
    Ref<PlayerMovement> self = this;
    int raise = ++shieldRaises_;
    canBlock = false;
    canShoot = false;
    isBlocking = true;
    // No test of the charges left: the shield rises with none and the count goes below zero.
    if (!isTraining) blockAmount -= 1;
    if (Animator* w = wristAnimator.get()) w->SetBool("WristShield", true);
    if (Animator* s = shieldAnimator.get()) s->SetBool("ShieldUp", true);
    if (uiController) uiController->UpdateShieldCharge(blockAmount);
    if (Animator* a = animator.get()) a->SetTrigger("Block");
    co_await WaitForSeconds(0.7f);
    // Raised again meanwhile: that raise keeps the shield up for its own 0.7 s.
    if (!self || raise != shieldRaises_) co_return;
    EndShield();
}

void PlayerMovement::LowerShield() {
    if (!isBlocking) return;
    // The pending raise now counts as an earlier one: it ends without touching the shield.
    ++shieldRaises_;
    EndShield();
}

void PlayerMovement::EndShield() {
    if (Animator* s = shieldAnimator.get()) s->SetBool("ShieldUp", false);
    if (Animator* w = wristAnimator.get()) w->SetBool("WristShield", false);
    isBlocking = false;
    if (blockAmount <= 0) {
        if (uiController) uiController->Run(uiController->ShieldFlash());
        if (GameObject* s = shield.get()) s->SetActive(false);
    }
    canShoot = true;
    canBlock = true;
}

void PlayerMovement::BlockCheck(std::string_view bulletType) {
    blockSuccess = true;
    StartCoroutine(RemoveSuccessfulBlock());
    if (VFXController* vfx = vFXController.get())
        vfx->StartCoroutine(vfx->FireReflectedShot(IsPlayerOne() ? vfx->playerOneVFX : vfx->playerTwoVFX, std::string(bulletType)));
    BattleEvents::Of(world()).blocked.Invoke(IsPlayerOne() ? 1 : 2);
}

Routine PlayerMovement::RemoveSuccessfulBlock() {
    Ref<PlayerMovement> self = this;
    int reflection = ++reflections_;
    co_await WaitForSecondsRealtime(1);
    if (self && reflection == reflections_) blockSuccess = false;
}

void PlayerMovement::AddBlock() {
    // The cap is three, whatever the scene started with.
    if (blockAmount >= 3) return;
    blockAmount += 1;
    if (uiController) uiController->UpdateShieldCharge(blockAmount);
    if (GameObject* s = shield.get()) s->SetActive(true);
}

}  // namespace td
