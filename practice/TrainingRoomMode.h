// The training room's lesson: the tutorial steps and where the dummy stands for
// each, the instruction and rally texts, the frozen and slow-motion moments of
// the shield lesson, the two thumb images, and the rally counter. The dummy
// (TrainingDummyController) advances the steps; the training shots
// (TrainingBullet) and the dummy end a rally through ResetBlockingMode.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

#include <cstdint>
#include <vector>

namespace td {

class GameObject;
class Text;
class Image;
class Canvas;
class PlayerMovement;
class GameController;

class TrainingRoomMode : public Component {
public:
    enum class TrainingStep : int32_t { BasicShot, ChargedShot, Blocking, Completed };

    // Distance of the dummy's shot from the player (world units) at which slow
    // motion starts and the shield is allowed, and at which time stands still
    // until both thumbs have been pressed.
    float minDistance = 3;
    float veryCloseDistance = 1.2f;
    // How far (world units, along x) the player may stand from the dummy's line
    // and still count as lined up: steps land on exact points, float sums do not.
    float alignTolerance = 0.05f;
    Vec2 swipeStartPos{0};
    // The shot the dummy fired last; none once it has gone back to its pool.
    Ref<GameObject> powerShot;
    Ref<GameObject> glowTile;
    int32_t blockCount = 0;
    Ref<GameObject> player, dummy;
    Ref<GameObject> shieldTouchPanel;
    Ref<GameObject> instructionBackground, counterBackground;
    Vec3 leftPos{0}, midPos{0}, rightPos{0};
    std::vector<Vec3> dummyBackSpheres, dummyFrontSpheres;
    std::vector<Vec3> allSpheres;
    // The canvas the thumb images are drawn on (their hit test).
    Ref<Canvas> graphicRaycaster;
    bool leftTouching = false, rightTouching = false;
    Ref<Image> leftThumb, rightThumb;
    TrainingStep currentStep = TrainingStep::BasicShot;
    Ref<PlayerMovement> playerMovement;
    Ref<GameController> gameController;
    Ref<Text> instructionText, counterText;
    bool playerAligned = false;
    bool firstShotBlocked = false;
    bool bothTouched = false;

    static constexpr const char* kThumbsText = "PRESS BOTH THUMBS TO REFLECT ATTACKS WITH YOUR SHIELD";
    static constexpr const char* kCompletedText = "Training complete!";

    // Ends the rally (once per frame, however many shots report it).
    void ResetBlockingMode();
    void AdvanceTraining();
    void MoveAtRandom();
    Routine ResetInstruct();

    // The longest rally (blocks in a row) of this visit, for the report.
    int32_t longestRally() const { return longestRally_; }
    // Whether the blocking moment's routine is running (at most one is).
    bool blockingMomentRunning() const { return blockingMoment_.IsRunning(); }
    // The instruction text a step shows (empty for none).
    static const char* InstructionFor(TrainingStep step);
    static const char* StepName(TrainingStep step);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateInstruction();
    void CheckTouches();
    Routine WaitForPlayerBlockInput(Ref<GameObject> shot);
    // Counts a shielded training shot.
    void CountBlock();
    // The lesson's shot is put back in its pool: it is no longer the lesson's shot.
    bool PowerShotLive();
    void ShowCount();

    RoutineHandle blockingMoment_;
    int32_t longestRally_ = 0;
    int64_t lastResetFrame_ = -1;
};

}  // namespace td
