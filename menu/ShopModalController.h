// The shop modal: when enabled it grows and fades in, and its end button (hidden
// again at every opening) appears only once the opening animation has ended; the
// end button shrinks and fades it out and switches it off. While it is open the
// page swiper beneath is switched off. Every timer here counts unscaled seconds,
// so the modal opens and closes alike at any time scale (a paused game's 0 too).
#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace td {

class Button;
class CanvasGroup;
class SwipeManager;

class ShopModalController : public Component {
public:
    Ref<Button> endButton;
    Ref<SwipeManager> otherScript;  // switched off while the modal is enabled
    float fadeInDuration = 1;       // seconds
    float fadeOutDuration = 1;
    // Easing of height and width, at the elapsed share of the duration.
    AnimationCurve growVerticalCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve growHorizontalCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve shrinkVerticalCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve shrinkHorizontalCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    Ref<CanvasGroup> canvasGroup;   // found on the modal when enabled

    void OnEnable() override;
    void OnDisable() override;
    void FadeOutAndDeactivate();
    // Shows the end button after `delay` seconds.
    void DelayedActivateButton(float delay);
    void DelayActivation(float delay) { DelayedActivateButton(delay); }
    void ActivateButton();

private:
    Routine FadeCanvasGroup(Ref<CanvasGroup> group, float start, float end, float duration);
    Routine Scale(Vec3 startScale, Vec3 endScale, float duration, const AnimationCurve* horizontal, const AnimationCurve* vertical);
    Routine ActivateButtonAfter(float delay);
};

}  // namespace td
