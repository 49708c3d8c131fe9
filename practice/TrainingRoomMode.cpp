#include "practice/TrainingRoomMode.h"

#include "battle/BattleEvents.h"
#include "battle/PlayerMovement.h"
#include "match/GameController.h"
#include "match/MatchObjects.h"
#include "practice/TrainingDummyController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace td {

namespace {
float Distance(const GameObject& a, const GameObject& b) { return glm::length(a.transform.position() - b.transform.position()); }
}  // namespace

const char* TrainingRoomMode::InstructionFor(TrainingStep step) {
    switch (step) {
        case TrainingStep::BasicShot: return "SWIPE INTO THE DUMMY'S LINE, THEN TAP TO SHOOT IT";
        case TrainingStep::ChargedShot: return "SWIPE TO STEP ONTO THE GLOWING TILE";
        case TrainingStep::Blocking: return "KEEP THE RALLY GOING: SHIELD ITS SHOTS BACK";
        case TrainingStep::Completed: return kCompletedText;
    }
    return "";
}

const char* TrainingRoomMode::StepName(TrainingStep step) {
    switch (step) {
        case TrainingStep::BasicShot: return "BasicShot";
        case TrainingStep::ChargedShot: return "ChargedShot";
        case TrainingStep::Blocking: return "Blocking";
        case TrainingStep::Completed: return "Completed";
    }
    return "";
}

// Lifecycle --------------------------------------------------------------------------

void TrainingRoomMode::Awake() {
    allSpheres.clear();
    allSpheres.insert(allSpheres.end(), dummyFrontSpheres.begin(), dummyFrontSpheres.end());
    allSpheres.insert(allSpheres.end(), dummyBackSpheres.begin(), dummyBackSpheres.end());
    // What the training shots tell the room, heard from the start.
    BattleEvents& battle = BattleEvents::Of(world());
    battle.trainingShotBlocked.AddListener(*this, [this] { CountBlock(); });
    battle.trainingShotFired.AddListener(*this, [this](GameObject& shot) { powerShot = &shot; });
    battle.trainingShotLanded.AddListener(*this, [this](BulletScript&, GameObject& hit) {
        GameObject* d = dummy.get();
        auto* controller = d ? d->GetComponent<TrainingDummyController>() : nullptr;
        if (!controller) return;
        // In the rally the dummy serves again; in the lesson the reset serves.
        if (currentStep == TrainingStep::Blocking) controller->StartReturnFire();
        if (hit.name == "PlayerOne") controller->ResetReflectCount();
    });
}

void TrainingRoomMode::Start() {
    gameController = FindObjectOfType<GameController>();
    if (GameObject* p = player.get()) playerMovement = p->GetComponent<PlayerMovement>();
    if (!playerMovement || !dummy) {
        Log().Error("TrainingRoomMode: the scene has no player controller or no dummy; the lesson stays idle.");
        SetEnabled(false);
        return;
    }
    currentStep = TrainingStep::BasicShot;
    UpdateInstruction();
}

void TrainingRoomMode::OnDestroy() {
    // Leaving in a frozen or slowed moment must not carry that time into the menus.
    Time().timeScale = 1;
}

// Steps -------------------------------------------------------------------------------

void TrainingRoomMode::UpdateInstruction() {
    GameObject* d = dummy.get();
    if (!d) return;
    MatchObjects::SetText(instructionText, InstructionFor(currentStep));
    MatchObjects::SetActive(instructionBackground, true);
    switch (currentStep) {
        case TrainingStep::BasicShot: d->transform.SetPosition(leftPos); break;
        case TrainingStep::ChargedShot:
            d->transform.SetPosition(rightPos);
            if (auto* controller = d->GetComponent<TrainingDummyController>()) controller->FireShot("MediumBullet");
            break;
        case TrainingStep::Blocking: d->transform.SetPosition(midPos); break;
        case TrainingStep::Completed: break;
    }
}

void TrainingRoomMode::AdvanceTraining() {
    TrainingStep before = currentStep;
    currentStep = static_cast<TrainingStep>(static_cast<int32_t>(currentStep) + 1);
    if (before >= TrainingStep::Completed) {
        currentStep = TrainingStep::Completed;
        if (Text* t = instructionText.get()) t->SetEnabled(false);
        return;
    }
    UpdateInstruction();
}

void TrainingRoomMode::MoveAtRandom() {
    const std::vector<Vec3>& spots = blockCount > 9 ? allSpheres : dummyBackSpheres;
    GameObject* d = dummy.get();
    if (spots.empty() || !d) return;
    d->transform.SetPosition(spots[static_cast<size_t>(Random().Range(0, static_cast<int>(spots.size())))]);
}

// Per frame --------------------------------------------------------------------------------

bool TrainingRoomMode::PowerShotLive() {
    GameObject* shot = powerShot.get();
    if (shot && !shot->activeInHierarchy()) powerShot = nullptr;
    return static_cast<bool>(powerShot);
}

void TrainingRoomMode::Update() {
    PlayerMovement* pm = playerMovement.get();
    GameObject* p = player.get();
    GameObject* d = dummy.get();
    if (!pm || !p || !d) return;
    bool shotLive = PowerShotLive();

    if (currentStep == TrainingStep::ChargedShot) {
        ShowCount();
        if (playerAligned) {
            pm->canBlock = false;
        } else {
            if (GameObject* tile = glowTile.get()) {
                tile->SetActive(true);
                Vec3 at = tile->transform.position();
                tile->transform.SetPosition({d->transform.position().x, at.y, p->transform.position().z});
            }
            Time().timeScale = 0;
            // The player keeps moving while the world stands still.
            if (Animator* body = pm->animator.get()) body->unscaledTime = true;
            pm->canMove = true;
            // A raised shield takes no steps, and one raised on game time would stand
            // until time runs again: while the player lines up it stays down (nothing
            // flies while the world stands still).
            pm->LowerShield();
            pm->canBlock = false;
            if (std::abs(p->transform.position().x - d->transform.position().x) <= alignTolerance) {
                playerAligned = true;
                pm->canMove = false;
                Time().timeScale = 1;
            }
        }
        if (playerAligned && shotLive && !firstShotBlocked) {
            MatchObjects::SetActive(shieldTouchPanel, true);
            MatchObjects::SetActive(glowTile, false);
            // One blocking moment at a time: it runs until the block or a reset.
            if (Distance(*p, *powerShot) < minDistance && !blockingMoment_.IsRunning()) {
                pm->canBlock = true;
                Time().timeScale = 0.1f;
                blockingMoment_ = StartCoroutine(WaitForPlayerBlockInput(powerShot));
            }
        }
    }
    if (GameObject* panel = shieldTouchPanel.get(); panel && panel->activeSelf()) {
        MatchObjects::SetActive(instructionBackground, true);
        MatchObjects::SetText(instructionText, kThumbsText);
        CheckTouches();
    }
}

void TrainingRoomMode::CheckTouches() {
    for (const Touch& touch : Input().touches()) {
        if (MatchObjects::HitsPad(world(), graphicRaycaster, leftThumb, touch.position)) leftTouching = true;
        if (MatchObjects::HitsPad(world(), graphicRaycaster, rightThumb, touch.position)) rightTouching = true;
    }
    // A pressed thumb lights up, so the player sees which one is still to press.
    if (Image* l = leftThumb.get(); l && leftTouching) l->color.a = 1;
    if (Image* r = rightThumb.get(); r && rightTouching) r->color.a = 1;
    if (leftTouching && rightTouching) {
        MatchObjects::SetActive(instructionBackground, false);
        MatchObjects::SetActive(shieldTouchPanel, false);
        bothTouched = true;
        currentStep = TrainingStep::Blocking;
    }
}

Routine TrainingRoomMode::WaitForPlayerBlockInput(Ref<GameObject> shot) {
    Ref<TrainingRoomMode> self = this;
    // Tested once per frame, also while time stands still (frames go on at a time
    // scale of 0). A shot put back in its pool before it came close ends the
    // moment with time running again.
    for (;;) {
        GameObject* s = shot.get();
        GameObject* p = player.get();
        if (!s || !s->activeInHierarchy() || !p) {
            Time().timeScale = 1;
            co_return;
        }
        if (Distance(*p, *s) < veryCloseDistance) break;
        co_await NextFrame();
        if (!self) co_return;
    }
    Time().timeScale = 0;
    while (!bothTouched) {
        co_await NextFrame();
        if (!self) co_return;
    }
    if (PlayerMovement* pm = playerMovement.get()) pm->StartCoroutine(pm->Block());
    Time().timeScale = 1;
    if (PlayerMovement* pm = playerMovement.get())
        if (Animator* body = pm->animator.get()) body->unscaledTime = false;
    MatchObjects::SetActive(instructionBackground, false);
    MatchObjects::SetActive(counterBackground, true);
    ShowCount();
    firstShotBlocked = true;
    if (PlayerMovement* pm = playerMovement.get()) pm->canMove = true;
}

// Rally ---------------------------------------------------------------------------------

void TrainingRoomMode::ShowCount() {
    if (Text* t = counterText.get()) {
        // Same text, same string: no new text (and no allocation) on most frames.
        char digits[16];
        int n = std::snprintf(digits, sizeof digits, "%d", blockCount);
        if (t->text != std::string_view(digits, static_cast<size_t>(n))) t->text.assign(digits, static_cast<size_t>(n));
    }
}

void TrainingRoomMode::CountBlock() {
    blockCount += 1;
    longestRally_ = std::max(longestRally_, blockCount);
    ShowCount();
    MatchObjects::SetActive(counterBackground, true);
}

void TrainingRoomMode::ResetBlockingMode() {
    // A shot that gets past the player is reported by the shot and by the dummy in
    // the same frame: the rally ends once.
    if (lastResetFrame_ == Time().frameCount) return;
    lastResetFrame_ = Time().frameCount;
    Log().Info("ResetBlocking");
    StartCoroutine(ResetInstruct());
    // A reset ends the blocking moment and lets time run again.
    if (blockingMoment_.IsRunning()) StopCoroutine(blockingMoment_);
    blockingMoment_ = {};
    Time().timeScale = 1;
    if (PlayerMovement* pm = playerMovement.get()) pm->isTraining = true;
    if (GameObject* d = dummy.get())
        if (auto* controller = d->GetComponent<TrainingDummyController>()) controller->shootDelay = TrainingDummyController::kStartDelay;
    UpdateInstruction();
    playerAligned = false;
    firstShotBlocked = false;
}

Routine TrainingRoomMode::ResetInstruct() {
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Rally_Fail);
    blockCount = 0;
    MatchObjects::SetText(counterText, "0");
    co_await WaitForSeconds(2);
}

}  // namespace td
