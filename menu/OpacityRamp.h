// One straight fade of an opacity over a number of unscaled seconds: each frame
// the elapsed time grows by the frame's time and the opacity is set to `from`
// plus the elapsed share (0..1) of the way to `to`. Shared by the loading
// screen's curtain and its tip.
#pragma once

#include "platform/core/Routine.h"

#include <functional>

namespace td {

struct GameTime;

Routine OpacityRamp(const GameTime& time, std::function<void(float)> setOpacity, float from, float to, float duration);

}  // namespace td
