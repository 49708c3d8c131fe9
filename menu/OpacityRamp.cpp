/*
 * Drives the fade through a callback, one call per frame.
 */
#include "menu/OpacityRamp.h"

#include "platform/core/GameTime.h"

#include <algorithm>

namespace td {

Routine OpacityRamp(const GameTime& time, std::function<void(float)> setOpacity, float from, float to, float duration) {
    float elapsed = 0;
    // With a duration of 0 the callback is never called, so `to` is not set.
    while (elapsed < duration) {
        elapsed += time.unscaledDeltaTime;
        float share = std::clamp(elapsed / duration, 0.0f, 1.0f);
        setOpacity(from + share * (to - from));
        co_await NextFrame();
    }
}

}  // namespace td
