// Forwards the app losing focus, and a desktop player's pause key, to the pause on
// the same object.
#pragma once

#include "platform/core/Component.h"

namespace td {

class ShakeDetection;

class ApplicationFocus : public Component {
public:
    Ref<ShakeDetection> shakeDetection;

    void Start() override;
    // Escape (a pad's Start) that no menu took pauses the battle being fought.
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace td
