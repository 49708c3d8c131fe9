// A gameplay tip on the loading screen: after a delay one of the tips, picked
// at random, fades in, stays, and fades out. In about one case in four none is
// shown and the label keeps what the scene gave it. Unscaled seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>
#include <vector>

namespace td {

class CanvasGroup;
class Text;

class TipText : public Component {
public:
    float delayBeforeFadeIn = 2;  // seconds
    float fadeInDuration = 1;     // seconds, invisible to visible
    float visibleDuration = 2;    // seconds fully visible
    float fadeOutDuration = 1;    // seconds, visible to invisible
    std::vector<std::string> textOptions = {
        "Shake the device during battle to pause",
        "Tap two thumbs to shield and reflect ",
        "Charge to the max to bank a shot",
        "Move to aim and dodge while charging",
    };
    Ref<CanvasGroup> targetCanvasGroup;
    Ref<Text> targetTextComponent;

    // The wait actually used before the tip appears (0 when none is shown).
    float initialDelay() const { return initialDelay_; }

    void Start() override;

private:
    Routine FadeSequence();
    Routine FadeCanvasGroup(Ref<CanvasGroup> group, float start, float end, float duration);
    float initialDelay_ = 0;
};

}  // namespace td
