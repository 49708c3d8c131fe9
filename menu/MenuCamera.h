// The menu world's camera: slides in a plane inside an ellipse, is drawn to five
// snap points (centre, top, left, right, bottom of the ellipse), turns and zooms
// towards the nearest one, wobbles slowly, and tours the points by itself once
// nobody has pressed for a while. The regular camera and the first-visit camera
// share all of this and differ only in their tour and how their first tour starts.
// Distances are world units; times are game seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Render.h"

#include <array>

namespace td {

class MenuCamera : public Component {
public:
    // The snap points in the order every search over them goes.
    enum class SnapPoint { Center, Top, Left, Right, Bottom };
    static constexpr int kSnapPointCount = 5;
    static const char* SnapPointName(SnapPoint p);

    float swipeSpeed = 5;
    float deceleration = 0.1f;
    float snapSpeedMultiplier = 5;
    float idleThreshold = 5;
    float idleMovementInterval = 1;
    float boundaryRadius = 5;
    float centerSnapRadiusMultiplier = 1.5f;
    float topSnapRadiusMultiplier = 1.2f;
    float leftSnapRadiusMultiplier = 1;
    float rightSnapRadiusMultiplier = 1.2f;
    float bottomSnapRadiusMultiplier = 1.5f;
    float influenceRadius = 3;
    float horizontalRadius = 7;
    float verticalRadius = 5;
    Vec3 worldSpaceOffset{0, 2, 0};
    // Euler angles (degrees) wanted at each snap point.
    Vec3 centerRotation{0}, topRotation{0}, leftRotation{0}, rightRotation{0}, bottomRotation{0};
    // Vertical field of view (degrees) wanted at each snap point.
    float centerZoom = 5, topZoom = 3, leftZoom = 4, rightZoom = 4, bottomZoom = 3;
    float stickinessEffectMultiplier = 2;
    float snapProximityThreshold = 0.1f;
    float idleMoveSpeed = 0.5f;
    float idleStickinessEffectMultiplier = 1;
    float wobbleIntensity = 0.1f;
    float wobbleSpeed = 1;
    // Whose field of view follows the snap points; unset: the camera on this object,
    // else the one on "Main Camera".
    Ref<Camera> mainCamera;
    // The centre snap point (others read it); computed before the first frame.
    Vec3 centerPoint{0};

    // Where a snap point lies (valid from the first frame on).
    Vec3 PointPosition(SnapPoint p) const { return points_[static_cast<size_t>(p)]; }
    // Its snap area's radius: its multiplier times boundaryRadius.
    float SnapRadius(SnapPoint p) const;
    // The snap point nearest to `position`; ties go to the earlier point.
    SnapPoint NearestPoint(Vec3 position) const;
    // The position kept inside the ellipse (by angle), with the centre's z.
    Vec3 ClampToEllipse(Vec3 position) const;
    bool IsIdle() const;
    bool isDragging() const { return isDragging_; }
    bool isIdling() const { return isIdling_; }
    Vec3 currentVelocity() const { return currentVelocity_; }
    float lastUserInteractionTime() const { return lastUserInteractionTime_; }
    // The idle tour's target, as a snap point.
    SnapPoint idleTarget() const { return currentPoint_; }
    // Glides to a snap point at glideSpeed (a key's step, not a finger's): it counts
    // as the player's doing, so the idle tour waits as after a press. A press ends it.
    void GlideTo(SnapPoint p);
    bool isGliding() const { return isGliding_; }
    float glideSpeed = 8;  // world units per second

    void Start() override;
    void Update() override;

protected:
    // Each camera numbers its tour's points its own way, under the snap points' names.
    template <class IdlePoints>
    static IdlePoints AsIdlePoint(SnapPoint p) {
        switch (p) {
            case SnapPoint::Center: return IdlePoints::Center;
            case SnapPoint::Top: return IdlePoints::Top;
            case SnapPoint::Left: return IdlePoints::Left;
            case SnapPoint::Right: return IdlePoints::Right;
            case SnapPoint::Bottom: return IdlePoints::Bottom;
        }
        return IdlePoints::Center;
    }
    // Which point the idle tour visits after `p`.
    virtual SnapPoint Successor(SnapPoint p) const = 0;
    // A toured point has just been reached, before the next target is taken.
    virtual void OnTourArrival() {}

    bool isIdling_ = false;
    SnapPoint currentPoint_ = SnapPoint::Center;

private:
    void SwipeInput();
    void Glide();
    // On release: lands on the outer snap point nearest to the camera when it
    // stands in that point's area.
    void SnapOnRelease();
    bool Lock();
    void ChooseTourStart();
    void IdleMovement();
    void ProximityEffects();
    void Wobble();
    Vec3 PointRotation(SnapPoint p) const;
    float PointZoom(SnapPoint p) const;
    float Now() const;

    std::array<Vec3, kSnapPointCount> points_{};
    bool isDragging_ = false;
    bool isGliding_ = false;
    SnapPoint glideTarget_ = SnapPoint::Center;
    Vec3 initialMousePosition_{0};
    Vec3 targetPosition_{0};
    Vec3 currentVelocity_{0};
    float lastUserInteractionTime_ = 0;
    float lastIdleMovementTime_ = 0;
};

}  // namespace td
