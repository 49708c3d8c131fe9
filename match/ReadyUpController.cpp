/*
 * Waits for both players to touch their pads, counts down and hands the scene over to the battle.
 * Update polls the touches each frame and, once both ready flags are set, runs the countdown down
 * to StartGame. Two routines run beside it and read the same fields: one flashes the pads until
 * their flags are set, the other tours the cameras while countdownDuration is above zero.
 * StartGame takes effect once and disables the component, which ends the polling.
 */
#include "match/ReadyUpController.h"

#include "battle/GameManager.h"
#include "match/GameController.h"
#include "match/MatchObjects.h"
#include "match/PlayerColors.h"
#include "match/ShakeDetection.h"
#include "match/WinnerController.h"
#include "audio/MusicAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace td {

void ReadyUpController::Start() {
    // Silence comes first; the other way round it would cut off the ready-up music too.
    Sound().StopAll();
    MatchObjects::PostMusic(world(), &MusicAudioController::Play_ReadyUpScreen);
    if (GameObject* rig = freeCam.get()) fCam = rig->GetComponentInChildren<Camera>(true);
    // The countdown is full length even when both pads are touched in the very first
    // frame (before any frame without both could set it).
    countdownDuration = kCountdownSeconds;
    GameManager* state = GameManager::Instance(world());
    if (!state) {
        Log().Error("ReadyUpController: no GameManager is loaded; ready-up stays idle.");
        // Without the shared state neither the pads nor the countdown may run, so this returns
        // before the flash routine starts.
        SetEnabled(false);
        return;
    }
    // From round 2 on the battle starts at once.
    if (state->roundCount > 1) StartGame();
    StartCoroutine(FlashThumbImages());
}

void ReadyUpController::Update() {
    // Touches are read before the test below, so the frame of the second touch already counts
    // down.
    CheckTouches();
    if (isTouchInBottomRight && isTouchInTopRight) {
        countdownStarted = true;
        countdownDuration -= Time().deltaTime;
        // Drawn before StartGame, so this also runs in the frame where the time has reached zero
        // or gone below it.
        ShowCountdown();
        if (countdownDuration <= 0) StartGame();
        // The handle keeps a second tour from starting over a running one, and the time test keeps
        // one from starting in the frame that began the battle.
        if (countdownStarted && countdownDuration > 0 && !cameraCoroutine) cameraCoroutine = StartCoroutine(CameraControl());
        return;
    }
    countdownStarted = false;
    countdownDuration = kCountdownSeconds;
    if (cameraCoroutine) {
        StopCoroutine(cameraCoroutine);
        cameraCoroutine = {};
        ResetCameras();
    }
}

// The flags are only ever set here, so a short tap is enough and the pads need not be held.
void ReadyUpController::CheckTouches() {
    currentTouchCount = 0;
    for (const Touch& touch : Input().touches()) {
        if (MatchObjects::HitsPad(world(), graphicRaycaster, p1RightThumb, touch.position)) isTouchInBottomRight = true;
        if (MatchObjects::HitsPad(world(), graphicRaycaster, p2RightThumb, touch.position)) isTouchInTopRight = true;
    }
    currentTouchCount = (isTouchInBottomRight ? 1 : 0) + (isTouchInTopRight ? 1 : 0);
    // Sounds play on a change of the count, not on each frame of a held touch. If both pads are
    // first hit in the same frame, the count goes from 0 to 2 and only the double sound plays.
    if (currentTouchCount != previousTouchCount) {
        switch (currentTouchCount) {
            case 1:
            case 3: MatchObjects::PostEffect(world(), &SoundEffectAudioController::ThumbsDown_1x); break;
            case 2: MatchObjects::PostEffect(world(), &SoundEffectAudioController::ThumbsDown_2x); break;
            case 4: MatchObjects::PostEffect(world(), &SoundEffectAudioController::ThumbsDown_4x); break;
            default: break;
        }
        previousTouchCount = currentTouchCount;
    }
}

void ReadyUpController::ShowCountdown() {
    // The digit of the second under way, in step with the tour's beeps (one at 3,
    // 2 and 1 seconds left). Literal texts: no allocation while it counts.
    static constexpr const char* kDigits[] = {"1", "2", "3"};
    // 2.4 seconds left rounds up to 3 and picks kDigits[2], "3". At zero or below the clamp holds
    // the value at 1, which keeps the index from going negative.
    int second = std::clamp(static_cast<int>(std::ceil(countdownDuration)), 1, 3);
    for (const Ref<Text>* hint : {&player1Text, &player2Text})
        if (Text* t = hint->get()) t->gameObject().SetActive(false);
    for (const Ref<Text>* digits : {&countdownTextP1, &countdownTextP2}) {
        if (Text* t = digits->get()) t->gameObject().SetActive(true);
        MatchObjects::SetText(*digits, kDigits[second - 1]);
    }
}

void ReadyUpController::ResetCameras() {
    MatchObjects::SetActive(cam1, false);
    MatchObjects::SetActive(cam2, false);
    MatchObjects::SetActive(cam3, false);
    MatchObjects::SetActive(mainCam, true);
}

Routine ReadyUpController::FlashThumbImages() {
    // The component can be destroyed between frames, so the loop tests this reference before it
    // touches a member again.
    Ref<ReadyUpController> self(this);
    // A ready pad turns solid in the colour its player wears everywhere.
    const Color readyP1 = PlayerColors::OnScreen(world(), 1);
    const Color readyP2 = PlayerColors::OnScreen(world(), 2);
    while (self) {
        // A ping-pong between 0 and 1 with a period of one game second.
        float t = static_cast<float>(Time().time);
        // At t = 0 this gives 0, at 0.25 it gives 0.5, at 0.5 it peaks at 1, and at 0.75 it is
        // back to 0.5.
        float p = 1 - std::fabs(std::fmod(t * 2, 2.0f) - 1);
        // While waiting, only the alpha changes and the pad keeps its own colour; once ready, the
        // whole colour is replaced, which stops the flashing.
        if (Image* pad = p1RightThumb.get()) pad->color = isTouchInBottomRight ? readyP1 : pad->color.WithAlpha(p);
        if (Image* pad = p2RightThumb.get()) pad->color = isTouchInTopRight ? readyP2 : pad->color.WithAlpha(p);
        co_await NextFrame();
    }
}

Routine ReadyUpController::CameraControl() {
    Ref<ReadyUpController> self(this);
    int index = 0;
    while (self) {
        // Tested only between stops, before the next camera and beep, so a finished countdown
        // brings back the battle camera without a further beep.
        if (!allowCameraChange || countdownDuration <= 0) {
            ResetCameras();
            co_return;
        }
        Ref<GameObject> tour[3] = {cam1, cam2, cam3};
        for (auto& cam : tour) MatchObjects::SetActive(cam, false);
        if (GameObject* cam = tour[index].get()) {
            cam->SetActive(true);
            // Trigger names count from 0 while the fields count from 1: cam1 gets "Cam0", cam3
            // gets "Cam2".
            if (auto* animator = cam->GetComponent<Animator>()) animator->SetTrigger("Cam" + std::to_string(index));
        }
        MatchObjects::PostEffect(world(), &SoundEffectAudioController::Countdown_Beep);
        co_await WaitForSeconds(kTourInterval);
        index = (index + 1) % 3;
    }
}

void ReadyUpController::StopCameraChange() {
    // A stopped routine never reaches its own ResetCameras, hence the call at the end. Clearing
    // allowCameraChange makes any tour started later quit on its first pass.
    if (cameraCoroutine) StopCoroutine(cameraCoroutine);
    cameraCoroutine = {};
    allowCameraChange = false;
    ResetCameras();
}

void ReadyUpController::StartGame() {
    // Both Start and Update can lead here, and the method is public, so a repeated call must do
    // nothing.
    if (gameStarted) return;
    Log().Info("Game Started");
    MatchObjects::SetActive(p1UIController, true);
    MatchObjects::SetActive(p2UIController, true);
    GameManager* state = GameManager::Instance(world());
    WinnerController* winner = FindObjectOfType<WinnerController>();
    // Started on the WinnerController, so the card routine belongs to that component and not to
    // this one, which is disabled below.
    if (winner) winner->StartCoroutine(winner->ShowRoundCards());
    else Log().Error("ReadyUpController: no WinnerController in the scene; the round card cannot open the round.");
    if (state && !state->isAIMode) {
        if (ShakeDetection* shake = shakeDetection.get()) shake->SetEnabled(true);
    }
    MatchObjects::SetActive(readyUpPanel, false);
    countdownStarted = false;
    MatchObjects::SetActive(freeCam, false);
    // The clock is released before the round card has finished; a shake still cannot pause then,
    // because canPause stays false until the card is done.
    if (auto* gc = gameObject().GetComponent<GameController>()) gc->startTimer = true;
    if (state) {
        state->readiedUp = true;
        state->PlayMusicSelection();
    }
    gameStarted = true;
    SetEnabled(false);
}

}  // namespace td
