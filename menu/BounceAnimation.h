// Buttons that pop in (grow past their size, then settle) whenever they are
// enabled, and a main button that pops out when pressed and brings in the buttons
// it hides. Times are game seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <vector>

namespace td {

class Button;

class BounceAnimation : public Component {
public:
    float animationDuration = 0.5f;  // seconds, both halves together
    float overshootAmount = 0.2f;    // share of the size grown past (in) or shrunk by (out)
    std::vector<Ref<Button>> buttonsToActivate;
    bool isMainButton = false;
    Vec3 targetScale{1};             // captured when enabled

    void OnEnable() override;
    void Start() override;
    // Main buttons: pops this one out and brings in `buttonsToActivate`.
    void OnClick();
    // Waits for `button`'s bounce-in from its current scale.
    Routine StartBounceIn(Ref<Button> button);

private:
    Routine BounceIn();
    Routine BounceOut();
};

}  // namespace td
