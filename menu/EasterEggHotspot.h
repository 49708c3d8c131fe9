// The hidden hotspot: a quick tap on its collider (at most maxTapDuration game
// seconds and maxTapMovement pixels) while the camera rests within
// activationRange of the regular menu camera's centre plays its animation with
// the belly-button sound. It takes no tap in its first initialDelay seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Render.h"

namespace td {

class SwipeToMoveCamera;

class EasterEggHotspot final : public Component {
public:
    Ref<Animator> targetAnimator;
    Ref<Camera> mainCamera;
    float activationRange = 5;
    float maxTapDuration = 0.2f;  // game seconds
    float maxTapMovement = 50;    // screen pixels
    float initialDelay = 5;       // game seconds

    bool canBeActivated() const { return canBeActivated_; }

    void Start() override;
    void Update() override;

private:
    Routine EnableAfterDelay();
    // Plays the animation (or logs that there is none).
    void Trigger();
    Ref<SwipeToMoveCamera> swipeToMoveCamera_;
    Vec2 initialTouchPosition_{0};
    float touchStartTime_ = 0;
    bool canBeActivated_ = false;
};

}  // namespace td
