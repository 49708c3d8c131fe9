/*
 * Reacts to shots that touch the dummy: plays a sound by the shot's tag, moves the lesson on when
 * the tag fits the step, and in the rally schedules a return shot. A rally hit switches the box
 * collider off and FireReflect switches it back on after firing, so it takes no further hit in
 * between. pendingReturn_ keeps returns to one at a time, whether asked for here or by the room.
 */
#include "practice/TrainingDummyController.h"

#include "battle/VFXController.h"
#include "audio/PlayerAudioController.h"
#include "practice/TrainingRoomMode.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <string_view>

namespace td {

namespace {
bool Contains(std::string_view tag, std::string_view part) { return tag.find(part) != std::string_view::npos; }
}  // namespace

void TrainingDummyController::Start() {
    SetColour(teal);
    trainingRoomMode = FindObjectOfType<TrainingRoomMode>();
    playerAudioController = GetComponent<PlayerAudioController>();
    vFXController = GetComponent<VFXController>();
}

void TrainingDummyController::SetColour(Color c) {
    if (!boxColor) return;
    boxColor->SetBaseColor(c);
    boxColor->SetColor("_EmissionColor", c);
}

void TrainingDummyController::SetColliderEnabled(bool on) {
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(on);
}

void TrainingDummyController::FireShot(const std::string& bulletType) {
    if (VFXController* vfx = vFXController.get()) vfx->StartCoroutine(vfx->FirePowerShot(vfx->playerTwoVFX, bulletType));
}

void TrainingDummyController::StartReturnFire() {
    if (pendingReturn_.IsRunning()) return;
    pendingReturn_ = StartCoroutine(FireReflect());
}

Routine TrainingDummyController::FireReflect() {
    hadVollied = true;
    co_await WaitForSeconds(shootDelay);
    // Shortened after the wait, so it counts for the next return: 2.1 seconds first, then 2.05,
    // down to 0.35 after about 35 returns. A reset by the room restores the start value.
    shootDelay = std::max(kMinDelay, shootDelay - kDelayStep);
    if (VFXController* vfx = vFXController.get()) vfx->StartCoroutine(vfx->FireReflectedShot(vfx->playerTwoVFX, "Max"));
    ++returnsFired_;
    SetColour(teal);
    SetColliderEnabled(true);
}

void TrainingDummyController::ResetReflectCount() {
    if (TrainingRoomMode* room = trainingRoomMode.get()) room->ResetBlockingMode();
}

void TrainingDummyController::OnTriggerEnter(Collider& other) {
    const std::string& tag = other.gameObject().tag;
    if (PlayerAudioController* audio = playerAudioController.get()) {
        if (Contains(tag, "BasicShot") || Contains(tag, "MidShot")) audio->Play_DummySound1.Post(Sound(), gameObject());
        else if (Contains(tag, "PowerShot") || Contains(tag, "ReflectedShot")) audio->Play_DummySound2.Post(Sound(), gameObject());
    }
    TrainingRoomMode* room = trainingRoomMode.get();
    if (!room) return;
    using Step = TrainingRoomMode::TrainingStep;
    if (room->currentStep == Step::BasicShot && Contains(tag, "BasicShot")) room->AdvanceTraining();
    // Each test reads currentStep afresh, and AdvanceTraining changes it: a PowerShot hit that
    // ends ChargedShot enters Blocking, and so also starts the first return below.
    if (room->currentStep == Step::ChargedShot && Contains(tag, "PowerShot")) room->AdvanceTraining();
    if (room->currentStep == Step::Blocking &&
        (Contains(tag, "ReflectedShot") || Contains(tag, "PowerShot") || Contains(tag, "MidShot") || Contains(tag, "BasicShot"))) {
        hasBeenHitByPowerShot = false;
        SetColour(yellow);
        SetColliderEnabled(false);
        // The dummy holds its place until the third block of a rally.
        if (room->blockCount > 2) room->MoveAtRandom();
        StartReturnFire();
    }
}

}  // namespace td
