// A hint button at the top of a long list that jumps to a section of it: pressed,
// it scrolls smoothly to `targetPosition` and fades out; it fades out too once the
// player scrolls away from the top, and back in (pulsing again) at the top.
// Scroll positions are the list's vertical position, 1 at the top, 0 at the bottom.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace td {

class ScrollView;
class CanvasGroup;
class ButtonPulse;

class ScrollToSection : public Component {
public:
    Ref<ScrollView> scrollRect;
    Ref<CanvasGroup> buttonCanvasGroup;
    Ref<ButtonPulse> buttonPulse;  // optional
    float targetPosition = 0.5f;
    float scrollSpeed = 10;        // positions per second
    float fadeSpeedOnClick = 1;    // opacity per second
    float fadeSpeedOnScroll = 0.5f;
    bool isScrollingToTarget = false;
    bool buttonUsed = false;
    bool initializationComplete = false;
    RoutineHandle fadeCoroutine;

    // Below this the list counts as scrolled away from the top.
    static constexpr float kTopPosition = 0.95f;

    void Start() override;
    void Update() override;
    // The hint button's click.
    void ScrollToTarget();

private:
    Routine CompleteInitialization();
    Routine SmoothScroll(float target);
    Routine FadeButton(float target, bool interactable, float speed);
    void StartFade(float target, bool interactable, float speed);
    float Position() const;
};

}  // namespace td
