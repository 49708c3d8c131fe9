// A blinking element: while pulsing it is off and on for `flashInterval` game
// seconds each, starting off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace td {

class CanvasGroup;

class ButtonPulse : public Component {
public:
    Ref<CanvasGroup> canvasGroup;
    float flashInterval = 0.5f;  // seconds
    double nextFlashTime = 0;    // game time of the next toggle
    bool isOn = false;
    bool isPulsing = false;

    void StartPulsing();
    void StopPulsing();
    void Update() override;

private:
    void SetOpacity(float alpha);
};

}  // namespace td
