// A label that fades in when a tracked object comes within proximityDistance of
// it (in x and y; depth does not count) and out when it leaves: one fade of
// transitionDuration game seconds per crossing, from the opacity it has then.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UI.h"

namespace td {

class ProximityTextDisplay final : public Component {
public:
    Ref<GameObject> player;
    float proximityDistance = 10;
    float transitionDuration = 1;

    bool isWithinDistance() const { return isWithinDistance_; }

    void Start() override;
    void Update() override;

private:
    Routine Fade(float target);
    Ref<CanvasGroup> canvasGroup_;
    bool isWithinDistance_ = false;
};

}  // namespace td
