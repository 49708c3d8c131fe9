// The menu camera of the first visit after the app starts: idle almost at once
// (after one second), already touring from its first frame towards the top (or
// the centre when it starts outside the centre's area), along centre, top, right,
// left, bottom; from its first arrival on a press holds it off for 4.5 seconds.
#pragma once

#include "menu/MenuCamera.h"

namespace td {

class CameraMovementInitial final : public MenuCamera {
public:
    enum class IdlePoints { Center = 0, Top = 1, Right = 2, Left = 3, Bottom = 4 };

    // What idleThreshold becomes at the tour's first arrival.
    static constexpr float kThresholdAfterArrival = 4.5f;

    CameraMovementInitial();
    IdlePoints currentIdlePoint() const;

    void Start() override;

protected:
    SnapPoint Successor(SnapPoint p) const override;
    void OnTourArrival() override;
};

}  // namespace td
