// The computer opponent of "AIBattleScene": sits on PlayerTwo and drives its
// controller only through the controller's public operations (steps, basic
// shots, charges and their release, the shield). Each frame it rolls against
// probabilities that grow harsher with the level (GameManager::roundCount) and
// reacts to what the human on PlayerOne is doing. Its shots never go through the
// bullet count: it has unlimited bullets.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

#include <array>
#include <cstdint>

namespace td {

class GameObject;
class PlayerMovement;
class PlayerHealth;

class PlayerAIController : public Component {
public:
    // `Moving` is never entered: steps happen in any state.
    enum class ActionState : int32_t { Idle = 0, Moving = 1, Shooting = 2, Charging = 3, Blocking = 4 };

    // The controller it drives; handed over by PlayerTwo's controller before its first frame.
    Ref<PlayerMovement> playerMovement;
    // The object named "PlayerOne", whose position it aims at.
    Ref<GameObject> playerToFollow;
    // The human's controller (scene reference): its charge, shot and block flags are read.
    Ref<PlayerMovement> playerOne;
    // Its own health (scene reference).
    Ref<PlayerHealth> AiHealth;
    // Directions of random steps: forward, back, left, right.
    std::array<Vec3, 4> movementDirections{Vec3(0, 0, 1), Vec3(0, 0, -1), Vec3(-1, 0, 0), Vec3(1, 0, 0)};
    // All times below are game seconds.
    float changeDirectionTime = 2;
    float nextDirectionChangeTime = 0;
    float followProbability = 0.3f;
    float chargeFollowProbability = 0.3f;
    float noActionProbability = 0.25f;
    float shotProbability = 0.03f;
    float chargeProbability = 0.04f;
    float blockProbability = 0.03f;
    float chargeCooldown = 5;
    float nextChargeTime = 0;
    float blockCooldown = 1;
    float nextBlockTime = 0;
    float shootCooldown = 0.5f;
    float nextShootTime = 0;
    float dodgeProbability = 0.5f;
    // The charge routine is running.
    bool isCharging = false;
    // The level's base probabilities, restored every frame the human gives no cue.
    float previousShotProbability = 0.03f;
    float previousChargeProbability = 0.04f;
    float previousBlockProbability = 0.03f;
    float nextDodgeTime = 0;
    float dodgeCooldown = 1;
    // Per-frame chance to release a held full charge while lined up with the human.
    float sameXAxisFireProbability = 0.01f;
    // Longest hold of a charge waiting for a line-up.
    float maxHoldChargeTime = 4.05f;
    ActionState currentAction = ActionState::Idle;

    // Lined up: the two players' x coordinates differ by less than this.
    static constexpr float kLineUpDistance = 1;
    // Charge time passed to the controller for a banked power shot.

    // One step: toward the human or at random (only while idle).
    void ChangeDirection();
    void FollowPlayerXAxis();
    // A random step that does not end lined up with the human.
    void MoveInRandomDirection();
    void AttemptShot();
    Routine ShootRoutine();
    Routine AttemptCharge();
    void AttemptChargeShot(float chargeTime);
    void AttemptBlock();
    Routine BlockRoutine();

    bool IsLinedUp() const;
    // The human's health, taken from `playerOne` at set-up.
    PlayerHealth* HumanHealth() const { return humanHealth_.get(); }

    // The level tables are applied here, at scene load, so that both players'
    // health set-up (before their first frame) starts from the level's values.
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ApplyRoundTable(int round);
    void RestoreProbabilities();
    // One frame of a charge: every second a step, toward the human with
    // chargeFollowProbability, else at random; the frame time is added to `charged`.
    void ChargeTick(float& charged, float& nextStepTime);
    // Whether the AI may act this frame at all (controller handed over, its own,
    // not frozen, not dead, battle not paused).
    bool CanAct() const;
    bool BattlePaused() const;
    // Paused or frozen: a charge under way neither grows, steps nor releases.
    bool Stalled() const;
    float Now() const;
    int Round() const;

    void CountLevelOutcome();

    Ref<PlayerHealth> humanHealth_;
    // Set when a scene reference is missing: the opponent then stays idle.
    bool broken_ = false;
    // Bullet count of the controller last frame, to count any bullet spent.
    int lastBulletCount_ = 0;
    // The level being played (the round count grows by one the frame after a knock-out).
    int level_ = 1;
    // This level's outcome has gone into the counters.
    bool outcomeCounted_ = false;
};

}  // namespace td
