// The computer opponent: level tables, the per-frame rolls, and its three timed
// routines (shot, charge, shield). It reaches PlayerTwo only through the
// controller's public operations and never touches the bullet count.
#include "battle/PlayerAIController.h"

#include "battle/GameManager.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "platform/core/World.h"

#include <cmath>
#include <string>

namespace td {

namespace {

// What changes with the level; every other field keeps its round-1 default.
struct RoundTable {
    int aiMaxHealth;
    int humanMaxHealth;  // 0: the human's health is left as the scene set it
    float changeDirectionTime;
    float followProbability;
    float chargeFollowProbability;
    float noActionProbability;
    float shotProbability;
    float chargeProbability;
    float blockProbability;
    float shootCooldown;
    float blockCooldown;
    float dodgeProbability;
    float dodgeCooldown;
    float sameXAxisFireProbability;
};

constexpr RoundTable kLevelTwo{
    .aiMaxHealth = 40,
    .humanMaxHealth = 0,
    .changeDirectionTime = 0.75f,
    .followProbability = 0.5f,
    .chargeFollowProbability = 0.55f,
    .noActionProbability = 0,
    .shotProbability = 0.04f,
    .chargeProbability = 0.07f,
    .blockProbability = 0.01f,
    .shootCooldown = 0.225f,
    .blockCooldown = 0.3f,
    .dodgeProbability = 0.7f,
    .dodgeCooldown = 0.5f,
    .sameXAxisFireProbability = 0.5f,
};
constexpr RoundTable kLevelThree{
    .aiMaxHealth = 50,
    .humanMaxHealth = 19,
    .changeDirectionTime = 0.4f,
    .followProbability = 1,
    .chargeFollowProbability = 0.9f,
    .noActionProbability = 0,
    .shotProbability = 0.03f,
    .chargeProbability = 0.08f,
    .blockProbability = 0,
    .shootCooldown = 0.2f,
    .blockCooldown = 0.15f,
    .dodgeProbability = 0.9f,
    .dodgeCooldown = 0.25f,
    .sameXAxisFireProbability = 1,
};

// Draws of the random step before giving up; a qualifying direction comes up
// within a handful of draws, so this only guards against an arena with a single
// column or broken positions (NaN).
constexpr int kMaxRandomStepDraws = 64;

}  // namespace

float PlayerAIController::Now() const { return static_cast<float>(Time().time); }

int PlayerAIController::Round() const {
    GameManager* gm = GameManager::Instance(world());
    return gm ? gm->roundCount : 1;
}

// Set-up ------------------------------------------------------------------------------

void PlayerAIController::Awake() {
    if (!playerOne || !AiHealth) {
        Log().Error("PlayerAIController: playerOne or AiHealth is not set in the scene; the computer opponent stays idle.");
        broken_ = true;
        return;
    }
    humanHealth_ = playerOne->gameObject().GetComponent<PlayerHealth>();
    playerToFollow = Find("PlayerOne");
    if (!playerToFollow) {
        Log().Error("PlayerAIController: no object named \"PlayerOne\"; the computer opponent stays idle.");
        broken_ = true;
        return;
    }
    level_ = Round();
    ApplyRoundTable(level_);
    previousShotProbability = shotProbability;
    previousChargeProbability = chargeProbability;
    previousBlockProbability = blockProbability;
}

void PlayerAIController::ApplyRoundTable(int round) {
    const RoundTable* t = round == 2 ? &kLevelTwo : round == 3 ? &kLevelThree : nullptr;
    if (!t) return;
    AiHealth->maxHealth = t->aiMaxHealth;
    if (t->humanMaxHealth > 0 && humanHealth_) humanHealth_->maxHealth = t->humanMaxHealth;
    changeDirectionTime = t->changeDirectionTime;
    followProbability = t->followProbability;
    chargeFollowProbability = t->chargeFollowProbability;
    noActionProbability = t->noActionProbability;
    shotProbability = t->shotProbability;
    chargeProbability = t->chargeProbability;
    blockProbability = t->blockProbability;
    shootCooldown = t->shootCooldown;
    blockCooldown = t->blockCooldown;
    dodgeProbability = t->dodgeProbability;
    dodgeCooldown = t->dodgeCooldown;
    sameXAxisFireProbability = t->sameXAxisFireProbability;
}

// The round cards enable this component, so its first frame (and the first
// direction change) is counted from the end of the level card.
void PlayerAIController::Start() {
    nextDirectionChangeTime = Now() + changeDirectionTime;
    // PlayerTwo's controller hands itself over when it starts; should it not have
    // (it started later, or was built without the computer), take it from the object.
    if (!playerMovement) playerMovement = gameObject().GetComponent<PlayerMovement>();
    if (!playerMovement) Log().Error("PlayerAIController: no player controller on " + gameObject().name + "; the computer opponent stays idle.");
    if (PlayerMovement* pm = playerMovement.get()) lastBulletCount_ = pm->bulletCount;
    if (!broken_) world().counters().Add("aiLevel" + std::to_string(level_) + "Played");
}

// Per frame ---------------------------------------------------------------------------

bool PlayerAIController::CanAct() const {
    if (broken_) return false;
    PlayerMovement* pm = playerMovement.get();
    if (!pm || pm->playerId != PlayerMovement::PlayerId::PlayerTwo || pm->isFrozen) return false;
    if (!AiHealth || AiHealth->isDead) return false;
    return !BattlePaused();
}

// The controllers ignore everything while the battle is paused; so does the AI,
// and a charge under way neither grows nor steps meanwhile.
bool PlayerAIController::BattlePaused() const {
    GameManager* gm = GameManager::Instance(world());
    return gm && gm->isPaused;
}

bool PlayerAIController::Stalled() const {
    PlayerMovement* pm = playerMovement.get();
    return BattlePaused() || (pm && pm->isFrozen);
}

bool PlayerAIController::IsLinedUp() const {
    GameObject* human = playerToFollow.get();
    if (!human) return false;
    return std::abs(transform().position().x - human->transform.position().x) < kLineUpDistance;
}

void PlayerAIController::RestoreProbabilities() {
    shotProbability = previousShotProbability;
    chargeProbability = previousChargeProbability;
    blockProbability = previousBlockProbability;
}

// The ladder's statistics for the run report: levels played, won and lost by
// the computer (the counters outlive the scene reloads of the ladder).
void PlayerAIController::CountLevelOutcome() {
    if (outcomeCounted_ || !AiHealth) return;
    PlayerHealth* human = humanHealth_.get();
    bool aiDown = AiHealth->isDead, humanDown = human && human->isDead;
    if (!aiDown && !humanDown) return;
    outcomeCounted_ = true;
    world().counters().Add("aiLevel" + std::to_string(level_) + (aiDown ? "Lost" : "Won"));
}

void PlayerAIController::Update() {
    CountLevelOutcome();
    if (!CanAct() || !playerOne) return;
    PlayerMovement& pm = *playerMovement;
    const PlayerMovement& human = *playerOne;
    float now = Now();

    // Its shots never spend a bullet; count any that the controller lost anyway.
    if (pm.bulletCount < lastBulletCount_) world().counters().Add("aiBulletsSpent", lastBulletCount_ - pm.bulletCount);
    lastBulletCount_ = pm.bulletCount;

    if (now >= nextDirectionChangeTime) {
        ChangeDirection();
        nextDirectionChangeTime = now + changeDirectionTime;
    }

    // A charged release of the human leaves the probabilities as they are. The
    // tap-shot reaction below decides them again in this same frame, before any
    // roll, so the computer has no reaction of its own to charged shots.
    if (!human.chargeFireDetected) RestoreProbabilities();

    bool linedUp = IsLinedUp();
    if (human.isShooting) {
        if (!linedUp) {
            chargeProbability = previousChargeProbability + 0.03f;
        } else if (Round() == 3) {
            shotProbability = 0;
            chargeProbability = 0;
            blockProbability = 1;
        } else {
            shotProbability = 0.01f;
            chargeProbability = 0.01f;
            blockProbability = 0.05f;
        }
    } else {
        RestoreProbabilities();
    }

    // Dodge after the human reflected a shot: only worth it when lined up, and a
    // step that ends out of the line (following the human's column from that
    // column would be no step at all).
    if (human.blockSuccess && now >= nextDodgeTime && Random().Value() < dodgeProbability && linedUp) {
        if (currentAction == ActionState::Idle) MoveInRandomDirection();
        nextDodgeTime = now + dodgeCooldown;
        world().counters().Add("aiDodges");
    }

    if (currentAction != ActionState::Idle) return;
    if (Random().Value() < noActionProbability) return;
    if (Random().Value() < shotProbability && now >= nextShootTime) {
        FollowPlayerXAxis();
        AttemptShot();
        return;
    }
    if (Random().Value() < chargeProbability && now >= nextChargeTime) {
        StartCoroutine(AttemptCharge());
        return;
    }
    if (Random().Value() < blockProbability && now >= nextBlockTime) AttemptBlock();
}

// Steps ---------------------------------------------------------------------------------

void PlayerAIController::ChangeDirection() {
    if (currentAction != ActionState::Idle) return;
    if (Random().Value() < followProbability) FollowPlayerXAxis();
    else MoveInRandomDirection();
}

// Aims along the x axis: a step toward the human's column. The target points
// of the two sides are five to seven units apart in depth and two apart across,
// so the full direction to the human never falls within the controller's
// 25.8-degree cone of a sideways point: it could only ever step a row forward.
// Lined up, the direction is zero and no step is taken.
void PlayerAIController::FollowPlayerXAxis() {
    PlayerMovement* pm = playerMovement.get();
    GameObject* human = playerToFollow.get();
    if (!pm || !human) return;
    float dx = human->transform.position().x - transform().position().x;
    pm->TryMove(NormalizedOrZero(Vec3(dx, 0, 0)));
}

// A step is judged by where it lands: the target point the controller would
// choose for that direction, or the spot stood on when there is none that way.
// Target points sit two units apart, so a unit direction alone would let a step
// toward the human's column end lined up with it.
void PlayerAIController::MoveInRandomDirection() {
    PlayerMovement* pm = playerMovement.get();
    GameObject* human = playerToFollow.get();
    if (!pm || !human) return;
    float humanX = human->transform.position().x;
    float hereX = transform().position().x;
    for (int i = 0; i < kMaxRandomStepDraws; ++i) {
        const Vec3& direction = movementDirections[static_cast<size_t>(Random().Range(0, 4))];
        GameObject* point = pm->FindClosestSphereInDirection(direction);
        float landingX = point ? point->transform.position().x : hereX;
        if (std::abs(landingX - humanX) >= kLineUpDistance) {
            pm->TryMove(direction);
            return;
        }
    }
    Log().Warning("PlayerAIController: no random step leaves the line-up; the target points offer no other column.");
}

// One frame of a charge: a step once a second, and the frame time counted.
void PlayerAIController::ChargeTick(float& charged, float& nextStepTime) {
    if (Now() >= nextStepTime) {
        if (Random().Value() < chargeFollowProbability) FollowPlayerXAxis();
        else MoveInRandomDirection();
        nextStepTime = Now() + 1;
    }
    charged += Time().deltaTime;
}

// Shots ---------------------------------------------------------------------------------

void PlayerAIController::AttemptShot() {
    if (currentAction != ActionState::Idle) return;
    Log().Info("Shoot");
    currentAction = ActionState::Shooting;
    StartCoroutine(ShootRoutine());
}

Routine PlayerAIController::ShootRoutine() {
    Ref<PlayerAIController> self = this;
    Ref<PlayerMovement> pm = playerMovement;
    if (pm) {
        pm->StopChargeUpHighSound();
        if (pm->bankedShot <= 0) {
            world().counters().Add("aiShots");
            // The controller's own routine: it waits shootVFXWait before the projectile leaves.
            co_await pm->StartCoroutine(pm->Shoot());
            if (!self) co_return;
        } else {
            world().counters().Add("aiBankedShots");
            pm->ShootChargedShot(ChargedShot::Banked());
            pm->bankedShot = 0;
            for (GameObject* aura : FindGameObjectsWithTag("PlayerTwoChargeAura")) Destroy(*aura);
        }
    }
    currentAction = ActionState::Idle;
    nextShootTime = Now() + shootCooldown;
}

Routine PlayerAIController::AttemptCharge() {
    if (currentAction != ActionState::Idle) co_return;
    Ref<PlayerAIController> self = this;
    Ref<PlayerMovement> pm = playerMovement;
    if (!pm) co_return;
    currentAction = ActionState::Charging;
    isCharging = true;
    pm->StartCharging();
    float charged = 0;

    // The target charge time grows with the level.
    float m1 = Random().Range(2.0f, 3.5f);
    float m2 = Random().Range(3.5f, 4.5f);
    int round = Round();
    float target = round == 3 ? Random().Range(m1, m2) : round == 1 ? Random().Range(1.0f, 4.5f) : Random().Range(1.0f, m2);
    float nextStepTime = Now();

    // Charging: a hit drops the charge.
    while (charged < target) {
        if (pm->isHit) {
            pm->HasBeenHit();
            isCharging = false;
            currentAction = ActionState::Idle;
            nextChargeTime = Now() + chargeCooldown;
            world().counters().Add("aiChargesDropped");
            co_return;
        }
        if (!Stalled()) ChargeTick(charged, nextStepTime);
        co_await NextFrame();
        if (!self || !pm) co_return;
    }

    // Holding the full charge, waiting for a line-up; hits no longer drop it. The
    // hold is measured in game time from its start, paused and frozen frames left
    // out: a frozen opponent neither steps nor releases.
    float held = 0;
    bool released = false;
    while (held < maxHoldChargeTime) {
        if (!Stalled()) {
            if (Random().Value() < sameXAxisFireProbability && IsLinedUp()) {
                AttemptChargeShot(charged);
                released = true;
                break;
            }
            ChargeTick(charged, nextStepTime);
            held += Time().deltaTime;
        }
        co_await NextFrame();
        if (!self || !pm) co_return;
    }
    if (!released) AttemptChargeShot(charged);

    // A charge of four seconds or more leaves the banked power shot for the next shot.
    if (charged >= 4) pm->bankedShot = 1;
    isCharging = false;
    currentAction = ActionState::Idle;
    nextChargeTime = Now() + chargeCooldown;
}

void PlayerAIController::AttemptChargeShot(float chargeTime) {
    Log().Info("ChargeShot");
    world().counters().Add("aiChargeShots");
    if (PlayerMovement* pm = playerMovement.get()) pm->ShootChargedShot(ChargedShot::Released(chargeTime));
}

// Shield -------------------------------------------------------------------------------

void PlayerAIController::AttemptBlock() {
    if (currentAction != ActionState::Idle || Now() < nextBlockTime) return;
    PlayerMovement* human = playerOne.get();
    if (!human || !(human->isCharging || human->isShooting)) return;
    Log().Info("Block");
    currentAction = ActionState::Blocking;
    world().counters().Add("aiBlocks");
    StartCoroutine(BlockRoutine());
}

Routine PlayerAIController::BlockRoutine() {
    Ref<PlayerAIController> self = this;
    Ref<PlayerMovement> pm = playerMovement;
    if (pm) {
        // The controller's own shield: 0.7 s, one shield charge as for a person.
        co_await pm->StartCoroutine(pm->Block());
        if (!self) co_return;
    }
    currentAction = ActionState::Idle;
    nextBlockTime = Now() + blockCooldown;
}

}  // namespace td
