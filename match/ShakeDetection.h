// Shake to pause a two-player battle: a big change of device acceleration while
// the round clock runs and the round allows it freezes both players, stops the
// clock, hides their panels and the battle camera, and shows the pause panel
// over the free camera. Also pauses when the app loses focus. Starts disabled;
// ready-up enables it when a two-player battle starts.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace td {

class GameObject;
class FreeCamController;
class GameController;
class WinnerController;

class ShakeDetection : public Component {
public:
    // Squared change of acceleration (in g) per frame that counts as a shake.
    float shakeDetectionThreshold = 2;
    Vec3 lastAcceleration{0};
    // Least game time between two shake pauses (seconds).
    float shakeCooldown = 1.5f;
    float lastShakeTime = 0;
    // The free camera rig (carries FreeCamController) and the battle camera.
    Ref<GameObject> freeCam;
    Ref<GameObject> mainCam;
    Ref<FreeCamController> freeCamController;
    Ref<GameController> gameController;
    Ref<WinnerController> winnerController;

    // Pause when the app lost focus (no cooldown), while a round is being fought.
    void PauseOnLostFocus();
    // A desktop player's pause key: the shake's pause in a two-player battle; against
    // the computer, where shaking does not pause, the pause of a lost focus. Nothing
    // while already paused or while no round is being fought.
    void PauseByKey();
    // A round is being fought: the clock runs and pause is allowed (against the
    // computer: the level has started and nobody is down).
    bool RoundIsBeingFought() const;

    void Start() override;
    void Update() override;

private:
    void FindPartners();
    void Pause();
    void FreezePlayers();
    Routine ResumeTime();
};

}  // namespace td
