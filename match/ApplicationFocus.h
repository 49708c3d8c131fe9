// Forwards the app losing focus to the shake pause on the same object.
#pragma once

#include "platform/core/Component.h"

namespace td {

class ShakeDetection;

class ApplicationFocus : public Component {
public:
    Ref<ShakeDetection> shakeDetection;

    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace td
