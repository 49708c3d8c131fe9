// The regular menu camera: the camera of every menu visit after the first. Its
// idle tour goes centre, right, left, top, bottom, and back to the centre.
#pragma once

#include "menu/MenuCamera.h"

namespace td {

class SwipeToMoveCamera final : public MenuCamera {
public:
    enum class IdlePoints { Center = 0, Right = 1, Top = 2, Left = 3, Bottom = 4 };

    IdlePoints currentIdlePoint() const;

protected:
    SnapPoint Successor(SnapPoint p) const override;
};

}  // namespace td
