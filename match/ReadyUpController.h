// Ready-up before the first round of a two-player battle: the panel with one
// flashing pad per player (solid in the player's loadout colour once ready), the
// pad sounds, and once both are ready a 3-second countdown that tours three
// cameras with a beep each while both halves show the seconds left in big digits
// (the "touch your pad" texts go); then the battle starts (HUDs, round card,
// shake pause, clock, battle music). From round 2 on the battle starts at once.
// Sits on the match controller's object.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace td {

class GameObject;
class Text;
class Image;
class Camera;
class Canvas;
class Animator;
class ShakeDetection;

class ReadyUpController : public Component {
public:
    // Texts of the panel; their words never change. The two texts (the "touch
    // your pad" hints) are hidden once the countdown runs.
    Ref<Text> player1Text, player2Text, player1Label, player2Label;
    // The countdown's digits on each half ("3", "2", "1"), shown while it runs.
    Ref<Text> countdownTextP1, countdownTextP2;
    Ref<Image> p1LeftThumb, p2LeftThumb;  // not used by the flow
    // The ready pads of the first and the second player.
    Ref<Image> p1RightThumb;
    Ref<Image> p2RightThumb;
    // Seconds left in the countdown; back to 3 every frame not both are ready.
    float countdownDuration = 0;
    bool countdownStarted = false;
    // The first / second player is ready (flags never clear).
    bool isTouchInBottomRight = false;
    bool isTouchInTopRight = false;
    // The countdown's camera tour, in order.
    Ref<GameObject> cam1, cam2, cam3;
    Ref<GameObject> mainCam;
    // The rig that shows the arena behind the panel.
    Ref<GameObject> freeCam;
    Ref<Camera> fCam;
    Ref<Animator> freeCamAnimator;  // not used by the flow
    RoutineHandle cameraCoroutine;
    bool allowCameraChange = true;
    Ref<GameObject> readyUpPanel;
    // The two HUD roots, shown when the battle starts.
    Ref<GameObject> p1UIController, p2UIController;
    // Not used by the flow.
    Vec2 touchStartPos{0}, touchEndPos{0};
    bool isDragging = false;
    float rotationSensitivity = 10, zoomSpeed = 0.5f, minFOV = 15, maxFOV = 90;
    // Ready players last frame and this frame.
    int previousTouchCount = 0;
    int currentTouchCount = 0;
    Ref<ShakeDetection> shakeDetection;
    // The ready-up panel's canvas: the pads are hit-tested on it.
    Ref<Canvas> graphicRaycaster;
    bool gameStarted = false;

    // Length of the countdown (seconds) and of each tour camera.
    static constexpr float kCountdownSeconds = 3;
    static constexpr float kTourInterval = 1;

    // Stops the camera tour for good and shows the battle camera.
    void StopCameraChange();
    // HUDs, round card, shake pause, clock and music; once.
    void StartGame();

    void Start() override;
    void Update() override;

private:
    void CheckTouches();
    void ResetCameras();
    // Hints off and the digits of the seconds left on, while the countdown runs.
    void ShowCountdown();
    Routine FlashThumbImages();
    Routine CameraControl();
};

}  // namespace td
