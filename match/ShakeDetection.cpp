/*
 * Pauses a running round on a shake, on a key press or when the app loses focus. Each way in
 * checks that the round can be paused, then switches to the free camera and its panel, freezes the
 * players through their movement flags and stops the round clock. Game time itself is not stopped.
 * In a two-player battle the gates are the clock's startTimer and the round's canPause, so a
 * paused round cannot be paused again. Against the computer the players' own state is read
 * instead.
 */
#include "match/ShakeDetection.h"

#include "battle/GameManager.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "match/FreeCamController.h"
#include "match/GameController.h"
#include "match/MatchObjects.h"
#include "match/WinnerController.h"
#include "platform/core/World.h"

#include <glm/gtx/norm.hpp>

namespace td {

// Also called by the pause methods, since those can run on a component whose Start has not.
void ShakeDetection::FindPartners() {
    if (GameObject* rig = freeCam.get()) freeCamController = rig->GetComponent<FreeCamController>();
    gameController = FindObjectOfType<GameController>();
    winnerController = FindObjectOfType<WinnerController>();
}

void ShakeDetection::Start() {
    FindPartners();
    // Without this the first Update would measure the change from a zero vector and could take
    // gravity for part of a shake.
    lastAcceleration = Input().acceleration;
    // So that a shake can pause from the first frames on.
    lastShakeTime = static_cast<float>(Time().time) - shakeCooldown;
    if (!freeCamController || !gameController || !winnerController)
        Log().Error("ShakeDetection: needs the free camera rig with its FreeCamController, the GameController and the WinnerController; shaking will not pause.");
}

void ShakeDetection::Update() {
    Vec3 a = Input().acceleration;
    float now = static_cast<float>(Time().time);
    GameController* gc = gameController.get();
    WinnerController* wc = winnerController.get();
    // The threshold is compared with a squared length: 2 means a change of more than about 1.41 g
    // between two frames.
    if (gc && wc && freeCamController && glm::length2(a - lastAcceleration) > shakeDetectionThreshold &&
        now - lastShakeTime > shakeCooldown && gc->startTimer && wc->canPause) {
        lastShakeTime = now;
        Pause();
    }
    // Stored on every frame, even when pausing is barred, so the difference always spans one frame
    // and slow tilting does not add up to a shake.
    lastAcceleration = a;
}

void ShakeDetection::Pause() {
    MatchObjects::SetActive(freeCam, true);
    if (FreeCamController* fc = freeCamController.get()) MatchObjects::SetActive(fc->pausePanel, true);
    FreezePlayers();
    if (GameManager* state = GameManager::Instance(world())) state->isPaused = true;
    if (GameController* gc = gameController.get()) {
        gc->startTimer = false;
        MatchObjects::SetActive(gc->player1Panel, false);
        MatchObjects::SetActive(gc->player2Panel, false);
    }
    MatchObjects::SetActive(mainCam, false);
    // The pause works through flags, so the time scale is put back to 1 even if slow motion was on
    // when it began.
    StartCoroutine(ResumeTime());
}

// The movement components stay enabled and only their flags are cleared. RoundIsBeingFought relies
// on this, as it reads enabled() against the computer.
void ShakeDetection::FreezePlayers() {
    for (GameObject* player : FindGameObjectsWithTag("Player")) {
        if (auto* movement = player->GetComponent<PlayerMovement>()) {
            movement->canShoot = false;
            movement->canMove = false;
        }
    }
}

Routine ShakeDetection::ResumeTime() {
    // The wait is in game time: at a time scale of 0.5 it takes one real second.
    co_await WaitForSeconds(0.5f);
    Time().timeScale = 1;
}

void ShakeDetection::PauseOnLostFocus() {
    // Against the computer this component stays disabled and never started.
    if (!gameController || !winnerController) FindPartners();
    GameController* gc = gameController.get();
    WinnerController* wc = winnerController.get();
    // In a two-player battle a second loss of focus stops here, because the clock is already off.
    // Against the computer it may pass again and merely write the same values.
    if (!gc || !wc || !RoundIsBeingFought()) return;
    // The rig carries the resume pads, so it comes up in every pause (against the
    // computer too, where the first pad alone resumes).
    MatchObjects::SetActive(freeCam, true);
    if (FreeCamController* fc = freeCamController.get()) MatchObjects::SetActive(fc->pausePanel, true);
    FreezePlayers();
    // Without the pause flag a tap on a resume pad would end as a shot.
    if (GameManager* state = GameManager::Instance(world())) state->isPaused = true;
    gc->startTimer = false;
    MatchObjects::SetActive(gc->player1Panel, false);
    MatchObjects::SetActive(gc->player2Panel, false);
    MatchObjects::SetActive(mainCam, false);
}

void ShakeDetection::PauseByKey() {
    // Needed against the computer, where RoundIsBeingFought does not look at the clock and would
    // still be true during a pause.
    if (GameManager* state = GameManager::Instance(world()); state && state->isPaused) return;
    if (GameManager* state = GameManager::Instance(world()); state && state->isAIMode) {
        PauseOnLostFocus();
        return;
    }
    if (!gameController || !winnerController) FindPartners();
    GameController* gc = gameController.get();
    WinnerController* wc = winnerController.get();
    if (!gc || !wc || !freeCamController || !gc->startTimer || !wc->canPause) return;
    // A key pause starts the shake cooldown too, so a jolt just after resuming does not pause
    // again.
    lastShakeTime = static_cast<float>(Time().time);
    Pause();
}

bool ShakeDetection::RoundIsBeingFought() const {
    GameController* gc = gameController.get();
    WinnerController* wc = winnerController.get();
    if (!gc || !wc) return false;
    GameManager* state = GameManager::Instance(world());
    // With no GameManager the battle is judged by the two-player rule.
    if (!(state && state->isAIMode)) return gc->startTimer && wc->canPause;
    // Against the computer: the level card has let the players loose and nobody is down.
    PlayerMovement* p1 = wc->player1Movement.get();
    PlayerHealth* h1 = gc->playerHealthP1.get();
    PlayerHealth* h2 = gc->playerHealthP2.get();
    // canPause is no help here, since ShowRoundCards leaves it false against the computer; the
    // first player's enabled movement shows that the level card is over. A missing health
    // component counts as alive, a missing first player as no round.
    return p1 && p1->enabled() && !(h1 && h1->isDead) && !(h2 && h2->isDead) && !wc->player1Win;
}

}  // namespace td
