/*
 * Carries one player from starting health through hits and freezes to the knockout. Start has to
 * run first, since it finds the opponent and sets playerNumber, on which the event arguments and
 * the colour cycling depend. TakeDamage does the accounting and marks isDead; Update later turns
 * that mark into the death sound, the animation and one EndGame call. Reactions reach
 * PlayerMovement through its isHit, isFrozen and canMove flags, which its touch handling and
 * stepping check.
 */
#include "battle/PlayerHealth.h"

#include "battle/BattleTags.h"
#include "battle/GameManager.h"
#include "battle/BattleEvents.h"
#include "battle/PlayerMovement.h"
#include "battle/RainbowColors.h"
#include "battle/UIController.h"
#include "battle/VFXController.h"
#include "audio/PlayerAudioController.h"
#include "platform/physics/Physics.h"

namespace td {

PlayerHealth::PlayerHealth() : emissionColors(kRainbowColors) {}

void PlayerHealth::Start() {
    if (!playerAudioController) playerAudioController = gameObject().GetComponent<PlayerAudioController>();
    if (!playerMovement) playerMovement = gameObject().GetComponent<PlayerMovement>();
    if (!animator) animator = gameObject().GetComponentInChildren<Animator>();

    // Needs playerMovement resolved above; the object's name decides only when that component is
    // missing.
    bool two = playerMovement ? playerMovement->playerId == PlayerMovement::PlayerId::PlayerTwo : gameObject().name == "PlayerTwo";
    enemy = Find(two ? "PlayerOne" : "PlayerTwo");
    playerNumber = two ? 2 : 1;

    GameManager* gm = GameManager::Instance(world());
    bool suddenDeath = gm && gm->isSuddenDeath;
    bool aiMode = gm && gm->isAIMode;
    if (!isInvinsible && suddenDeath) {
        // With the default maximum of 30 this leaves about 3, already under the red threshold of 4
        // in TakeDamage, so the indicator starts red to match.
        currentHealth = static_cast<float>(maxHealth) * 0.1f;
        SetIndicator(red);
    } else {
        currentHealth = static_cast<float>(maxHealth);
    }
    // Against the computer the human's health shrinks with the level.
    if (!two && aiMode) {
        // Rounds other than 2 and 3 keep the configured maximum. Health is set again below because
        // the value taken earlier came from the old maximum.
        if (gm->roundCount == 2) maxHealth = 25;
        else if (gm->roundCount == 3) maxHealth = 20;
        currentHealth = static_cast<float>(maxHealth);
    }
    if ((aiMode || (gm && gm->isTargetPractice)) && uIController) uIController->UpdateHealth(currentHealth);
}

// A failed lookup is stored as null, so the next call searches again; a changed enemy also fails
// the owner test and forces a new search.
PlayerHealth* PlayerHealth::EnemyHealth() const {
    GameObject* e = enemy.get();
    if (!e) return nullptr;
    if (PlayerHealth* kept = enemyHealth_.get(); kept && &kept->gameObject() == e) return kept;
    PlayerHealth* h = e->GetComponent<PlayerHealth>();
    enemyHealth_ = h;
    return h;
}

// A missing opponent or health component counts as alive, so hits and EndGame still go through.
bool PlayerHealth::EnemyIsDead() const {
    PlayerHealth* h = EnemyHealth();
    return h && h->isDead;
}

void PlayerHealth::SetIndicator(Color color) {
    if (!healthIndicator) return;
    healthIndicator->SetBaseColor(color);
    healthIndicator->SetColor("_EmissionColor", color);
}

void PlayerHealth::SetHealth() {
    if (uIController) uIController->UpdateHealth(currentHealth);
}

void PlayerHealth::SetPlayerColor(int r, int g, int b) {
    // Kept apart from the indicator because the opponent's EnemyColor reads it;
    // SetPlayerEmissionColor leaves it untouched.
    setColor = Color::FromBytes(r, g, b);
    SetIndicator(setColor);
}

void PlayerHealth::SetPlayerEmissionColor(Color color) { SetIndicator(color); }

Color PlayerHealth::EnemyColor() const {
    PlayerHealth* h = EnemyHealth();
    return h ? h->setColor : Color::Clear();
}

void PlayerHealth::CyclePlayer2EmissionColor() {
    // The computer never wears a colour that reads as the human's.
    currentColorIndex = NextRainbowIndex(emissionColors, currentColorIndex, EnemyColor());
    SetPlayerEmissionColor(emissionColors[static_cast<size_t>(currentColorIndex)]);
}

void PlayerHealth::TakeDamage(float damage, std::string_view bulletType) {
    BattleEvents& events = BattleEvents::Of(world());
    // Once either player is dead, further hits change nothing, so playerDown cannot be raised
    // twice for the same death.
    if (events.ClockRanOut() || EnemyIsDead() || isDead) return;

    // The other player is rewarded for every hit on this one, whoever fired.
    if (GameObject* e = enemy.get())
        if (auto* enemyMovement = e->GetComponent<PlayerMovement>()) enemyMovement->AddBlock();

    PlayerMovement* movement = playerMovement.get();
    PlayerAudioController* audio = playerAudioController.get();
    // The block credit above is already given by now, so a hit on an invincible player still earns
    // it while costing no health.
    if (!isInvinsible) {
        if (bulletType == "Light") {
            if (audio) audio->Play_Player_LowHit.Post(Sound(), gameObject());
        } else if (bulletType == "Medium") {
            if (audio) audio->Play_Player_MedHit.Post(Sound(), gameObject());
            if (animator) animator->SetTrigger("DamageLight");
            // PlayerMovement reads this while a touch is held and calls HasBeenHit. The "Light"
            // branch leaves it alone, so such a hit does not interrupt the touch.
            if (movement) movement->isHit = true;
        } else if (bulletType == "Large") {
            if (audio) audio->Play_Player_HighHit.Post(Sound(), gameObject());
            if (animator) animator->SetTrigger("DamageHeavy");
            if (movement) movement->isHit = true;
        } else if (bulletType == "Max") {
            if (animator) animator->SetTrigger("Freeze");
            // Raised here but lowered by StopMovement, so the two belong together: without the
            // routine, PlayerMovement's Update would go on returning early.
            if (movement) movement->isFrozen = true;
            StartCoroutine(StopMovement());
            if (auto* vfx = gameObject().GetComponent<VFXController>()) vfx->Freeze();
            if (movement) movement->isHit = true;
            world().counters().Add("freezes");
        }
        // Runs for unrecognised bullet types too; they merely lack a reaction. The result may drop
        // below zero, which the death test accepts.
        currentHealth -= damage;
        world().counters().Add("hits");
        if (uIController) uIController->UpdateHealth(currentHealth);
    } else if (bulletType == "Max" && audio) {
        audio->Play_Player_Gold_Hit_Training.Post(Sound(), gameObject());
    }

    // An absolute threshold, whatever the maximum.
    if (currentHealth <= 4) SetIndicator(red);

    if (currentHealth <= 0) {
        // The round's clock stops at once.
        events.playerDown.Invoke(playerNumber);
        Vec3 at = transform().position() + Vec3(0, 0.5f, 0);
        for (float dx : {0.0f, 0.2f, -0.2f}) Instantiate(deathParticles, at + Vec3(dx, 0, 0), Quat(1, 0, 0, 0));
        // Has to follow the red threshold above, which would otherwise overwrite the gray. Only
        // the emission changes; the base colour stays red.
        if (healthIndicator) healthIndicator->SetColor("_EmissionColor", gray);
        // Later shots pass through.
        if (auto* body = gameObject().GetComponentInChildren<Collider>()) body->SetEnabled(false);
        isDead = true;
    }
}

// Each call takes a number and releases the player only if it is still the latest. With hits at 0
// and 2 seconds, the first routine wakes at 3.5, finds freezes_ at 2 and leaves; the second
// releases at 5.5.
Routine PlayerHealth::StopMovement() {
    Ref<PlayerHealth> self = this;
    Ref<PlayerMovement> movement = playerMovement;
    int freeze = ++freezes_;
    // TryMove checks this flag itself, so steps are refused even when they do not come from touch
    // input.
    if (movement) movement->canMove = false;
    co_await WaitForSeconds(kFreezeSeconds);
    // A later freezing hit keeps the player frozen for its own full time.
    if (!self || !movement || freeze != freezes_) co_return;
    movement->canMove = true;
    movement->isFrozen = false;
}

void PlayerHealth::Update() {
    GameManager* gm = GameManager::Instance(world());
    if (gm && gm->isAIMode && playerNumber == 2) {
        // Unscaled time keeps the colours changing at the same pace during the knockout's slow
        // motion.
        colorCycleTimer += Time().unscaledDeltaTime;
        if (colorCycleTimer >= colorCycleInterval) {
            CyclePlayer2EmissionColor();
            // The overshoot is dropped, so a long frame advances one colour rather than catching
            // up.
            colorCycleTimer = 0;
        }
    }
    // Death is processed one frame after the fatal hit.
    if (isDead && !hasDied) {
        if (playerAudioController) playerAudioController->Play_Player_Death.Post(Sound(), gameObject());
        // Must be set before EndGame, which returns at once without it; it also keeps this block
        // from running again.
        hasDied = true;
        if (animator) animator->SetBool("Dead", true);
        EndGame();
    }
}

void PlayerHealth::EndGame() {
    // If the opponent is already dead, this player's fall scores no point and does not advance the
    // round.
    if (!hasDied || EnemyIsDead()) return;
    GameManager* gm = GameManager::Instance(world());
    if (gm) gm->roundCount += 1;
    DestroyAllWithTag(world(), "P1ChargeEffect");
    DestroyAllWithTag(world(), "P2ChargeEffect");
    // Slow motion until the next battle scene starts.
    Time().timeScale = 0.5f;
    world().counters().Add("knockOuts");
    // Selects the event's second argument: PlayerOne falling against the computer sends (2, 1),
    // and in other modes (2, 2).
    bool aiMode = gm && gm->isAIMode;
    // The survivor's points; the match flow starts their round win and stops the clock.
    BattleEvents::Of(world()).knockOut.Invoke(playerNumber == 1 ? 2 : 1, aiMode ? 1 : 2);
}

}  // namespace td
