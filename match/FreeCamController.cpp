/*
 * Runs the pause screen frame by frame: touches are first tested against the two resume pads, and
 * the same touches then steer the free camera. A touched pad stays marked until a resume clears
 * it, so the two players need not press at the same moment. Resuming has two parts:
 * CloseTouchPanel restores time and the battle camera at once, and PauseDelay hands back controls
 * and clock after a short wait, then hides the rig.
 */
#include "match/FreeCamController.h"

#include "battle/GameManager.h"
#include "battle/PlayerMovement.h"
#include "match/GameController.h"
#include "match/MatchObjects.h"
#include "match/PlayerColors.h"
#include "match/WinnerController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

#include <algorithm>

namespace td {

namespace {
constexpr float kResumeDelaySeconds = 0.5f;  // unscaled
}  // namespace

void FreeCamController::Update() {
    // Goes before the resume test, so the touch that completes the pair resumes in the same frame.
    CheckPads();
    GameManager* state = GameManager::Instance(world());
    bool againstComputer = state && state->isAIMode;
    if (isPlayerOneTouching && (isPlayerTwoTouching || againstComputer)) CloseTouchPanel();

    // The free camera: one finger turns the rig, two pinch the view.
    if (Input().touchCount() > 0) UpdateFreeCamControl(Input().GetTouch(0));
    if (Input().touchCount() == 2) UpdateZoom(Input().GetTouch(0), Input().GetTouch(1));
}

void FreeCamController::CheckPads() {
    for (const Touch& touch : Input().touches()) {
        // A touch counts for one pad only, the first player's being tried first. The flags are set
        // here and not cleared when the finger lifts; the sound flags keep a resting finger from
        // replaying the effect every frame.
        if (MatchObjects::HitsPad(world(), graphicRaycaster, p1LeftThumb, touch.position)) {
            isPlayerOneTouching = true;
            if (!hasPlayedSoundPlayerOne) {
                MatchObjects::PostEffect(world(), &SoundEffectAudioController::ThumbsDown_1x);
                hasPlayedSoundPlayerOne = true;
            }
        } else if (MatchObjects::HitsPad(world(), graphicRaycaster, p2LeftThumb, touch.position)) {
            isPlayerTwoTouching = true;
            if (!hasPlayedSoundPlayerTwo) {
                MatchObjects::PostEffect(world(), &SoundEffectAudioController::ThumbsDown_1x);
                hasPlayedSoundPlayerTwo = true;
            }
        }
    }
    MatchObjects::SetText(player1Text, isPlayerOneTouching ? "" : kPauseText);
    MatchObjects::SetText(player2Text, isPlayerTwoTouching ? "" : kPauseText);
    // Each label and touched pad in the colour its player wears everywhere.
    const Color colourP1 = PlayerColors::OnScreen(world(), 1);
    const Color colourP2 = PlayerColors::OnScreen(world(), 2);
    // Only an untouched pad's label needs its colour, because a touched pad's label was just
    // emptied.
    if (!isPlayerOneTouching && player1Text) player1Text->color = colourP1;
    if (!isPlayerTwoTouching && player2Text) player2Text->color = colourP2;
    if (Image* pad = p1LeftThumb.get()) pad->color = isPlayerOneTouching ? colourP1 : Color::White();
    if (Image* pad = p2LeftThumb.get()) pad->color = isPlayerTwoTouching ? colourP2 : Color::White();
}

void FreeCamController::UpdateFreeCamControl(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began:
            touchStartPos = touch.position;
            if (freeCamAnimator) freeCamAnimator->SetEnabled(false);
            isDragging = true;
            break;
        case TouchPhase::Moved:
            if (isDragging) {
                touchEndPos = touch.position;
                RotateFreeCam(touchEndPos - touchStartPos);
                // The start point follows the finger, so each move turns the rig by the newest
                // step alone: x going 100, 110, 125 gives 10 and then 15, not 10 and then 25.
                touchStartPos = touchEndPos;
            }
            break;
        case TouchPhase::Ended:
            isDragging = false;
            if (freeCamAnimator) freeCamAnimator->SetEnabled(true);
            break;
        default: break;
    }
}

void FreeCamController::RotateFreeCam(Vec2 dragDirection) {
    Camera* cam = freeCam.get();
    if (!cam) return;
    // Turns the parent when there is one, else the camera itself. At the default 10 degrees per
    // pixel, a 3 pixel drag to the side turns it 30 degrees; vertical movement is ignored.
    Transform* rig = cam->transform().parent();
    (rig ? *rig : cam->transform()).RotateAroundWorldUp(dragDirection.x * rotationSensitivity);
}

void FreeCamController::UpdateZoom(const Touch& touchZero, const Touch& touchOne) {
    // A pinch ends the drag for good: the finger left on the screen afterwards turns nothing until
    // a new touch begins.
    isDragging = false;
    Camera* cam = freeCam.get();
    if (!cam) return;
    // Position minus this frame's movement is where the finger was before. If the gap shrinks from
    // 200 to 180 pixels, d is 20, and at zoomSpeed 0.5 the field of view grows by 10 degrees,
    // within minFOV and maxFOV.
    Vec2 zeroBefore = touchZero.position - touchZero.deltaPosition;
    Vec2 oneBefore = touchOne.position - touchOne.deltaPosition;
    // Fingers moving together (a smaller gap) widen the view.
    float d = glm::length(zeroBefore - oneBefore) - glm::length(touchZero.position - touchOne.position);
    // The floor keeps the orthographic size above zero; this branch has no upper limit.
    if (cam->orthographic) cam->orthographicSize = std::max(cam->orthographicSize + d * zoomSpeed, 0.1f);
    else cam->fieldOfView = std::clamp(cam->fieldOfView + d * zoomSpeed, minFOV, maxFOV);
}

void FreeCamController::CloseTouchPanel() {
    // Cleared so that this resume's touches do not count towards the next pause.
    isPlayerOneTouching = false;
    isPlayerTwoTouching = false;
    hasPlayedSoundPlayerOne = false;
    hasPlayedSoundPlayerTwo = false;
    Time().timeScale = 1;
    MatchObjects::SetActive(pausePanel, false);
    if (Camera* cam = mainCam.get()) cam->gameObject().SetActive(true);
    StartCoroutine(PauseDelay());
}

Routine FreeCamController::PauseDelay() {
    Ref<FreeCamController> self(this);
    co_await WaitForSecondsRealtime(kResumeDelaySeconds);
    // The component can be destroyed during the wait, and nothing below may run then.
    if (!self) co_return;
    GameController* gc = FindObjectOfType<GameController>();
    WinnerController* wc = FindObjectOfType<WinnerController>();
    if (gc) {
        MatchObjects::SetActive(gc->player1Panel, true);
        MatchObjects::SetActive(gc->player2Panel, true);
    }
    for (GameObject* player : FindGameObjectsWithTag("Player")) {
        if (auto* movement = player->GetComponent<PlayerMovement>()) {
            movement->canShoot = true;
            movement->canMove = true;
        }
    }
    GameManager* state = GameManager::Instance(world());
    if (state) state->isPaused = false;
    // The clock goes on only if the round is still open: a shot that flew on during
    // the pause may have ended it, and the computer battle's clock never runs.
    bool roundOpen = gc && !gc->timerHasReachedZero && !(wc && (wc->player1Win || wc->player2Win)) &&
                     !(state && state->isAIMode);
    // roundOpen is true only if gc was found, so gc needs no further test here.
    if (roundOpen) gc->startTimer = true;
    // Last: hiding the rig ends this component's work, this routine included.
    if (Camera* cam = freeCam.get()) {
        if (Transform* rig = cam->transform().parent()) rig->gameObject().SetActive(false);
        else cam->gameObject().SetActive(false);
    }
}

}  // namespace td
