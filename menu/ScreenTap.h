// What the menu world counts as a tap on the screen: the primary pointer pressed
// and let go again quickly and nearly in place, the press landing on no interface
// element that takes touches (a button, a list) other than the reader's own, and
// not made by a key's battle gesture. A drag of the camera, a long press and a
// press on a button are no taps. Read once a frame; the tap is reported on the
// frame of the release.
#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace td {

class GameObject;
class World;

class ScreenTap {
public:
    // The hidden hotspot's limits: unscaled seconds from press to release, and
    // screen pixels between the two.
    static constexpr float kMaxSeconds = 0.2f;
    static constexpr float kMaxPixels = 50;

    float maxSeconds = kMaxSeconds;
    float maxPixels = kMaxPixels;

    // True on the frame a tap ends. A press on `own` (or its children) still
    // counts, one on any other element that takes touches does not.
    bool Read(World& world, const GameObject* own = nullptr);

private:
    bool LandsOnOtherElement(World& world, Vec2 at, const GameObject* own);

    bool pressed_ = false;
    Vec2 pressedAt_{0};
    double pressTime_ = 0;
    // Kept between presses: the hit test allocates nothing once it has grown.
    std::vector<GameObject*> hits_;
};

}  // namespace td
