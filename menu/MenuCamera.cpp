#include "menu/MenuCamera.h"

#include "platform/core/GameTime.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"

#include <cmath>

namespace td {

namespace {

// Positions closer than this (squared) are the same point.
constexpr float kSamePointSquared = 1e-10f;
// The drag's smoothing: critically damped, 0.1 seconds, no speed limit.
constexpr float kDragSmoothTime = 0.1f;
// How near a turn (quaternion distance: about 0.01 degrees, under half a pixel of
// a 1920-pixel-tall screen at 62 degrees of view) and a field of view (degrees)
// come to their aim before they take it exactly: the last crawl of the turn,
// which nobody sees, would make each of its frames a whole new picture to draw.
constexpr float kSettledTurn = 1e-4f;
constexpr float kSettledDegrees = 0.01f;
// The frame a drag's pixels are counted in (a phone's 60 a second).
constexpr float kDragFrameSeconds = 1.0f / 60;

bool SamePoint(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < kSamePointSquared;
}

// Critically damped spring towards `target`; `velocity` carries over between frames.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    if (dt <= 0) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vec3 out = target + (change + temp) * decay;
    // Never past the target: arriving stops there.
    if (glm::dot(target - current, out - target) > 0) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxStep) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxStep || len == 0) return target;
    return current + d / len * maxStep;
}

}  // namespace

const char* MenuCamera::SnapPointName(SnapPoint p) {
    switch (p) {
        case SnapPoint::Center: return "Center";
        case SnapPoint::Top: return "Top";
        case SnapPoint::Left: return "Left";
        case SnapPoint::Right: return "Right";
        case SnapPoint::Bottom: return "Bottom";
    }
    return "?";
}

float MenuCamera::Now() const { return static_cast<float>(Time().time); }

bool MenuCamera::IsIdle() const { return Now() - lastUserInteractionTime_ > idleThreshold; }

float MenuCamera::SnapRadius(SnapPoint p) const {
    switch (p) {
        case SnapPoint::Center: return centerSnapRadiusMultiplier * boundaryRadius;
        case SnapPoint::Top: return topSnapRadiusMultiplier * boundaryRadius;
        case SnapPoint::Left: return leftSnapRadiusMultiplier * boundaryRadius;
        case SnapPoint::Right: return rightSnapRadiusMultiplier * boundaryRadius;
        case SnapPoint::Bottom: return bottomSnapRadiusMultiplier * boundaryRadius;
    }
    return boundaryRadius;
}

Vec3 MenuCamera::PointRotation(SnapPoint p) const {
    switch (p) {
        case SnapPoint::Center: return centerRotation;
        case SnapPoint::Top: return topRotation;
        case SnapPoint::Left: return leftRotation;
        case SnapPoint::Right: return rightRotation;
        case SnapPoint::Bottom: return bottomRotation;
    }
    return Vec3(0);
}

float MenuCamera::PointZoom(SnapPoint p) const {
    switch (p) {
        case SnapPoint::Center: return centerZoom;
        case SnapPoint::Top: return topZoom;
        case SnapPoint::Left: return leftZoom;
        case SnapPoint::Right: return rightZoom;
        case SnapPoint::Bottom: return bottomZoom;
    }
    return centerZoom;
}

MenuCamera::SnapPoint MenuCamera::NearestPoint(Vec3 position) const {
    SnapPoint best = SnapPoint::Center;
    float bestDistance = glm::distance(position, PointPosition(best));
    for (int i = 0; i < kSnapPointCount; ++i) {
        auto p = static_cast<SnapPoint>(i);
        float d = glm::distance(position, PointPosition(p));
        // Strictly closer only: ties stay with the earlier point.
        if (d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

Vec3 MenuCamera::ClampToEllipse(Vec3 position) const {
    Vec3 centre = centerPoint;
    float u = (position.x - centre.x) / horizontalRadius;
    float v = (position.y - centre.y) / verticalRadius;
    Vec2 offset(position.x - centre.x, position.y - centre.y);
    if (u * u + v * v > 1) {
        // Along the ray from the centre at the same angle, not to the nearest edge point.
        float theta = std::atan2(v, u);
        offset = Vec2(horizontalRadius * std::cos(theta), verticalRadius * std::sin(theta));
    }
    return Vec3(centre.x + offset.x, centre.y + offset.y, centre.z);
}

void MenuCamera::Start() {
    centerPoint = worldSpaceOffset;
    points_[static_cast<size_t>(SnapPoint::Center)] = centerPoint;
    points_[static_cast<size_t>(SnapPoint::Top)] = centerPoint + Vec3(0, verticalRadius, 0);
    points_[static_cast<size_t>(SnapPoint::Left)] = centerPoint - Vec3(horizontalRadius, 0, 0);
    points_[static_cast<size_t>(SnapPoint::Right)] = centerPoint + Vec3(horizontalRadius, 0, 0);
    points_[static_cast<size_t>(SnapPoint::Bottom)] = centerPoint - Vec3(0, verticalRadius, 0);
    if (!mainCamera) mainCamera = GetComponent<Camera>();
    if (!mainCamera) {
        if (GameObject* named = Find("Main Camera")) mainCamera = named->GetComponent<Camera>();
    }
}

void MenuCamera::GlideTo(SnapPoint p) {
    // Already there: only the player's moment is new.
    isGliding_ = !SamePoint(transform().position(), PointPosition(p));
    glideTarget_ = p;
    isIdling_ = false;
    currentPoint_ = SnapPoint::Center;
    lastUserInteractionTime_ = Now();
    lastIdleMovementTime_ = Now();
}

void MenuCamera::Glide() {
    if (!isGliding_) return;
    if (isDragging_) {
        isGliding_ = false;
        return;
    }
    Vec3 to = PointPosition(glideTarget_);
    transform().SetPosition(MoveTowards(transform().position(), to, glideSpeed * Time().deltaTime));
    currentVelocity_ = Vec3(0);
    // Still the player's move while it lasts: no tour starts half way.
    lastUserInteractionTime_ = Now();
    if (SamePoint(transform().position(), to)) isGliding_ = false;
}

void MenuCamera::Update() {
    SwipeInput();
    Glide();
    bool locked = Lock();
    if (isDragging_) {
        isIdling_ = false;
        return;
    }
    if (!locked) {
        if (IsIdle() && !isIdling_) {
            ChooseTourStart();
            isIdling_ = true;
        }
        IdleMovement();
    }
    ProximityEffects();
    Wobble();
}

void MenuCamera::SwipeInput() {
    const InputState& input = Input();
    Vec3 pointer(input.mousePosition(), 0);
    float dt = Time().deltaTime;
    // A press on a button or a panel is the interface's, never a drag of the world;
    // nor is a key's battle gesture (the keys move the camera through the menu focus).
    bool keyGesture = input.touchCount() > 0 && input.GetTouch(0).menuBlind;
    if (input.GetMouseButtonDown() && !keyGesture && world().ui().HitTest(input.mousePosition()).empty()) {
        isDragging_ = true;
        initialMousePosition_ = pointer;
        targetPosition_ = transform().position();
        isIdling_ = false;
        currentPoint_ = SnapPoint::Center;
        lastUserInteractionTime_ = Now();
        lastIdleMovementTime_ = Now();
    }
    if (input.GetMouseButtonUp() && isDragging_) {
        isDragging_ = false;
        SnapOnRelease();
    }
    if (isDragging_) {
        Vec3 d(pointer.x - initialMousePosition_.x, pointer.y - initialMousePosition_.y, 0);
        // Against the finger, so the view follows it: swipeSpeed per pixel and
        // reference frame, so a drag moves the world as far at any frame rate.
        targetPosition_.x -= d.x * swipeSpeed * kDragFrameSeconds;
        targetPosition_.y -= d.y * swipeSpeed * kDragFrameSeconds;
        targetPosition_ = ClampToEllipse(targetPosition_);
        targetPosition_.z = 0;
        transform().SetPosition(SmoothDamp(transform().position(), targetPosition_, currentVelocity_, kDragSmoothTime, dt));
        initialMousePosition_ = pointer;
    } else {
        currentVelocity_ *= 1 - deceleration * dt;
        Vec3 step = transform().rotation() * Vec3(currentVelocity_.x * dt, currentVelocity_.y * dt, 0);
        transform().SetPosition(ClampToEllipse(transform().position() + step));
    }
}

void MenuCamera::SnapOnRelease() {
    Vec3 at = transform().position();
    SnapPoint nearest = NearestPoint(at);
    // The centre never pulls, and a release there keeps its coasting.
    if (nearest == SnapPoint::Center) return;
    if (glm::distance(at, PointPosition(nearest)) > SnapRadius(nearest)) return;
    transform().SetPosition(PointPosition(nearest));
    // Landed: no coasting away from the point just reached.
    currentVelocity_ = Vec3(0);
}

bool MenuCamera::Lock() {
    if (isDragging_ || IsIdle()) return false;
    SnapPoint nearest = NearestPoint(transform().position());
    if (nearest == SnapPoint::Center) return false;
    if (glm::distance(transform().position(), PointPosition(nearest)) >= snapProximityThreshold) return false;
    transform().SetPosition(PointPosition(nearest));
    return true;
}

void MenuCamera::ChooseTourStart() {
    Vec3 at = transform().position();
    for (int i = 0; i < kSnapPointCount; ++i) {
        auto p = static_cast<SnapPoint>(i);
        if (glm::distance(at, PointPosition(p)) > SnapRadius(p)) continue;
        // A point placed at the world origin counts as no area at all.
        currentPoint_ = SamePoint(PointPosition(p), Vec3(0)) ? SnapPoint::Center : Successor(p);
        return;
    }
    currentPoint_ = SnapPoint::Center;
}

void MenuCamera::IdleMovement() {
    if (isDragging_ || !IsIdle()) return;
    if (Now() - lastIdleMovementTime_ > idleMovementInterval) {
        SnapPoint target = currentPoint_;
        Vec3 to = PointPosition(target);
        transform().SetPosition(MoveTowards(transform().position(), to, idleMoveSpeed * Time().deltaTime));
        if (glm::distance(transform().position(), to) < 0.01f) {
            lastIdleMovementTime_ = Now();
            OnTourArrival();
            currentPoint_ = Successor(target);
        }
    } else {
        // The pause after an arrival: the next frame picks the tour's next target
        // again from the snap area the camera stands in.
        isIdling_ = false;
    }
}

void MenuCamera::ProximityEffects() {
    Vec3 at = transform().position();
    SnapPoint nearest = NearestPoint(at);
    Vec3 point = PointPosition(nearest);
    float dist = glm::distance(at, point);
    float dt = Time().deltaTime;
    float proximity = Clamp01(1 - dist / influenceRadius);
    float speed = std::clamp(1 / (dist + 0.1f), 0.07f, 7.0f);
    float follow = Clamp01(dt * speed);

    // Both settle exactly once within a hair of their aim, so a camera at rest
    // stands still (and a still frame is cheap to draw again).
    Quat aim = EulerToQuat(PointRotation(nearest));
    Quat turned = glm::slerp(transform().rotation(), aim, follow);
    bool settled = std::min(glm::length(turned - aim), glm::length(turned + aim)) < kSettledTurn;
    transform().SetRotation(settled ? aim : turned);
    if (mainCamera) {
        float zoom = PointZoom(nearest);
        float& fov = mainCamera->fieldOfView;
        fov = std::abs(zoom - fov) < kSettledDegrees ? zoom : fov + (zoom - fov) * follow;
    }

    if (nearest == SnapPoint::Center || dist >= SnapRadius(nearest)) return;
    float strength = (!isDragging_ && IsIdle()) ? idleStickinessEffectMultiplier : stickinessEffectMultiplier;
    float t = Clamp01(1 - proximity);
    float pull = snapSpeedMultiplier + t * (strength - snapSpeedMultiplier);
    Vec3 toPoint = point - at;
    float len = glm::length(toPoint);
    if (len <= 1e-5f) return;
    transform().SetPosition(at + toPoint / len * pull * dt);
}

void MenuCamera::Wobble() {
    if (isIdling_) return;
    Vec3 at = transform().position();
    for (SnapPoint p : {SnapPoint::Top, SnapPoint::Left, SnapPoint::Right, SnapPoint::Bottom})
        if (glm::distance(at, PointPosition(p)) < 0.05f) return;
    float phase = Now() * wobbleSpeed;
    // A step per frame, not per second: the drift is a frame-rate look.
    float step = wobbleIntensity / 200;
    transform().SetPosition(at + Vec3(step * std::sin(phase), step * std::cos(phase), 0));
}

}  // namespace td
