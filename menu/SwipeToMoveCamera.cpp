/*
 * Supplies the tour order for the regular menu camera and reports its current snap point as one of
 * its own IdlePoints.
 */
#include "menu/SwipeToMoveCamera.h"

namespace td {

SwipeToMoveCamera::IdlePoints SwipeToMoveCamera::currentIdlePoint() const { return AsIdlePoint<IdlePoints>(currentPoint_); }

// The tour does not follow the IdlePoints numbering: Right (1) leads to Left (3), and Left to Top
// (2).
MenuCamera::SnapPoint SwipeToMoveCamera::Successor(SnapPoint p) const {
    switch (p) {
        case SnapPoint::Center: return SnapPoint::Right;
        case SnapPoint::Right: return SnapPoint::Left;
        case SnapPoint::Left: return SnapPoint::Top;
        case SnapPoint::Top: return SnapPoint::Bottom;
        case SnapPoint::Bottom: return SnapPoint::Center;
    }
    return SnapPoint::Center;
}

}  // namespace td
