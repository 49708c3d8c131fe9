/*
 * Configures MenuCamera for the first visit: the constructor makes it begin idle, Start picks the
 * first target, and Successor gives the order of the points after that.
 */
#include "menu/CameraMovementInitial.h"

#include "platform/core/GameObject.h"

namespace td {

CameraMovementInitial::CameraMovementInitial() {
    idleThreshold = 1;
    isIdling_ = true;
}

CameraMovementInitial::IdlePoints CameraMovementInitial::currentIdlePoint() const {
    return AsIdlePoint<IdlePoints>(currentPoint_);
}

void CameraMovementInitial::Start() {
    MenuCamera::Start();
    bool inCentreArea = glm::distance(transform().position(), centerPoint) <= SnapRadius(SnapPoint::Center);
    // Set after MenuCamera::Start, so this choice stands. A camera already in the centre heads for
    // the top instead of where it is.
    currentPoint_ = inCentreArea ? SnapPoint::Top : SnapPoint::Center;
}

// A closed ring, so the tour can repeat without end.
MenuCamera::SnapPoint CameraMovementInitial::Successor(SnapPoint p) const {
    switch (p) {
        case SnapPoint::Center: return SnapPoint::Top;
        case SnapPoint::Top: return SnapPoint::Right;
        case SnapPoint::Right: return SnapPoint::Left;
        case SnapPoint::Left: return SnapPoint::Bottom;
        case SnapPoint::Bottom: return SnapPoint::Center;
    }
    return SnapPoint::Center;
}

void CameraMovementInitial::OnTourArrival() { idleThreshold = kThresholdAfterArrival; }

}  // namespace td
