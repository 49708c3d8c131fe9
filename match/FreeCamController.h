// The pause screen, on the free camera rig: the two resume pads with their
// labels and sounds, the free camera that a one-finger drag turns and a pinch
// zooms, and the resume once both pads have been touched (the first alone
// against the computer).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

#include <cstdint>

namespace td {

class GameObject;
class Text;
class Image;
class Camera;
class Canvas;
class Animator;

class FreeCamController : public Component {
public:
    // Each player's pause label.
    Ref<Text> player1Text, player2Text;
    // The first and the second player's resume pad.
    Ref<Image> p1LeftThumb, p2LeftThumb;
    // The pad has been touched since the pause began.
    bool isPlayerOneTouching = false;
    bool isPlayerTwoTouching = false;
    float countdownDuration = 1;  // no effect
    bool countdownStarted = false;  // never set
    // The free camera; its parent object is the rig.
    Ref<Camera> freeCam;
    Ref<Camera> mainCam;
    // The rig's idle motion; off while a finger drags.
    Ref<Animator> freeCamAnimator;
    float rotationSensitivity = 10;  // degrees per pixel
    float zoomSpeed = 0.5f;
    float minFOV = 15, maxFOV = 90;  // degrees
    Vec2 touchStartPos{0}, touchEndPos{0};
    bool isDragging = false;
    Ref<GameObject> pausePanel;
    // The pause panel's canvas: the pads are hit-tested on it.
    Ref<Canvas> graphicRaycaster;
    uint32_t playingId = 0;  // not used
    bool hasPlayedSoundPlayerOne = false;
    bool hasPlayedSoundPlayerTwo = false;

    static constexpr const char* kPauseText = "-Pause-";

    // Resume: panel off, battle camera on, controls and clock back 0.5 s later.
    void CloseTouchPanel();
    void RotateFreeCam(Vec2 dragDirection);
    void UpdateFreeCamControl(const Touch& touch);
    void UpdateZoom(const Touch& touchZero, const Touch& touchOne);

    void Update() override;

private:
    void CheckPads();
    Routine PauseDelay();
};

}  // namespace td
