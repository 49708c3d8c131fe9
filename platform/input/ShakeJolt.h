// A shake asked for by a key or a pad button: one frame of jolt on top of the
// device's own acceleration, then rest again, so the game's shake detection sees
// one sharp change. Accelerations are in g with gravity pulling (lying flat: (0, 0, -1)).
#pragma once

#include "platform/core/Math.h"

namespace td {

inline const Vec3 kLyingFlat{0, 0, -1};

class ShakeJolt {
public:
    void Ask() { pending_ = true; }
    // The acceleration to hand the game this frame.
    Vec3 Apply(Vec3 device) {
        if (pending_ && !shown_) {
            pending_ = false;
            shown_ = true;
            return device + (kJolt - kLyingFlat);
        }
        shown_ = false;
        return device;
    }

private:
    static inline const Vec3 kJolt{2.5f, 0, -1};
    bool pending_ = false, shown_ = false;
};

}  // namespace td
