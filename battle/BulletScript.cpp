/*
 * Decides what a projectile does on contact, going by the tag of the object touched and, for a
 * player, by whether the shield is up. Each handled hit applies its result, spawns pooled effects
 * and ends in HideAfterHit, which takes the shot out of play. Awake gathers the parts that
 * ResetObject restarts, so a pooled shot can be used again.
 */
#include "battle/BulletScript.h"

#include "battle/BattleEvents.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/PoolManager.h"
#include "battle/ShotTarget.h"
#include "audio/PlayerAudioController.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace td {

void BulletScript::Awake() { parts_.Collect(gameObject()); }

void BulletScript::ResetObject() {
    // Clears the owner only; damage, hit class and training mode keep their last values, so
    // whoever reuses the shot must set them.
    playerNumber = 0;
    parts_.Restart(gameObject());
}

void BulletScript::LetProjectilesPassEachOther(World& world) {
    // Turns off only the pairing of this layer with itself; contacts with players and targets on
    // other layers are unaffected.
    world.physics().SetLayersCollide(kProjectileLayer, kProjectileLayer, false);
}

void BulletScript::OnTriggerEnter(Collider& other) {
    GameObject& touched = other.gameObject();
    if (touched.CompareTag("Player")) {
        PlayerMovement* movement = touched.GetComponent<PlayerMovement>();
        // A player object without a PlayerMovement counts as unshielded and takes the hit.
        if (movement && movement->isBlocking) HitShield(touched);
        else HitPlayer(touched);
    } else if (touched.CompareTag("Target")) {
        HitTarget(touched);
    }
    // Anything else: the shot flies on (its flight is set by code, not by contacts).
}

void BulletScript::HitShield(GameObject& player) {
    PoolManager* pools = PoolManager::Instance(world());
    Vec3 at = transform().position();
    Quat turn = transform().rotation();
    if (pools) pools->SpawnFromPool("BlockFX", at, turn);
    if (auto* audio = player.GetComponent<PlayerAudioController>()) audio->Play_Shield_Riccochet.Post(Sound(), player);
    GameObject* impactFx = pools ? pools->SpawnFromPool("Impact", at, turn) : nullptr;
    if (auto* movement = player.GetComponent<PlayerMovement>()) {
        // This shot is not turned round: it is hidden below, and the player's movement component
        // receives its hit class, for example "Medium", to act on.
        movement->BlockCheck(bulletType);
        movement->blockSuccess = true;
    }
    world().counters().Add("reflections");
    HideAfterHit(impactFx);
    if (isTrainingMode) BattleEvents::Of(world()).trainingShotBlocked.Invoke();
}

void BulletScript::HitPlayer(GameObject& player) {
    // In training the event replaces the damage, so no health is lost here. Otherwise a shot with
    // the default values calls TakeDamage with 10 and "Light".
    if (isTrainingMode) {
        BattleEvents::Of(world()).trainingShotLanded.Invoke(*this, player);
    } else if (auto* health = player.GetComponent<PlayerHealth>()) {
        health->TakeDamage(bulletDamage, bulletType);
    }
    PoolManager* pools = PoolManager::Instance(world());
    if (pools) pools->SpawnFromPool("Impact", transform().position(), transform().rotation());
    // Passes the projectile's own effect, unlike the shield and target hits, which pass the pooled
    // one.
    HideAfterHit(impact.get());
}

void BulletScript::HitTarget(GameObject& target) {
    auto* shotTarget = target.GetComponent<ShotTarget>();
    // An object tagged "Target" without a ShotTarget is ignored, and the shot flies on.
    if (!shotTarget) return;
    shotTarget->TakeDamage(bulletDamage);
    PoolManager* pools = PoolManager::Instance(world());
    GameObject* impactFx = pools ? pools->SpawnFromPool("Impact", transform().position(), transform().rotation()) : nullptr;
    HideAfterHit(impactFx);
}

void BulletScript::HideAfterHit(GameObject* second) {
    PoolManager* pools = PoolManager::Instance(world());
    if (!pools) {
        // With no pool manager to run the delayed hiding, the shot disappears at once and `second`
        // is left alone.
        gameObject().SetActive(false);
        return;
    }
    // Both fall due in the same frame, the projectile's own first; hiding the
    // projectile drops the second (its routine belongs to this component), so a
    // pooled impact effect plays out until the pool hands it out again.
    StartCoroutine(pools->DeactivateAfterDelay(&gameObject(), kHideDelay));
    if (second) StartCoroutine(pools->DeactivateAfterDelay(second, kHideDelay));
}

}  // namespace td
