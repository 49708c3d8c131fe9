// The pulse of a "tap to close" hint: lives on the hint label's object and fades
// its visible characters from opaque to clear and back. Whoever asks first starts
// it; a second ask while it runs changes nothing, so the match controller and the
// reward box, which both show the same hint, never pulse it twice out of step.
// Hiding the label ends the pulse; showing it again needs a new ask.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace td {

class Text;

class HintPulse : public Component {
public:
    // The alpha `elapsed` (seconds times the speed) into a pulse whose fades last
    // `duration`: 1 at 0, 0 at `duration`, 1 again at twice it.
    static float AlphaAt(float elapsed, float duration);
    // Starts the pulse on `label`'s object unless one runs there.
    static void Start(Text& label, float speed, float duration, bool loop);
    bool pulsing() const { return pulsing_; }

    void OnDisable() override;

private:
    Routine Run(float speed, float duration, bool loop);
    bool pulsing_ = false;
};

}  // namespace td
