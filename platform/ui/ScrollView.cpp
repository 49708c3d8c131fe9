// Scroll views: measuring the content against the view, keeping it in range,
// finger drags with a tap threshold, inertia, wheel steps and the normalised
// position. UiSystem (UI.cpp) decides which view a touch or the wheel reaches
// and calls in here at step 1 of the frame.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace td {

namespace {
glm::mat2 Linear(const Mat3& m) { return glm::mat2(Vec2(m[0]), Vec2(m[1])); }

// Matrices this close to singular (a view or content scaled to nothing) are not measured.
bool Invertible(const glm::mat2& m) { return std::abs(glm::determinant(m)) > 1e-8f; }

// Speeds below this many view units per second end the coasting.
constexpr float kStopSpeed = 1;
// How fast the drag velocity follows the finger (per second; the same smoothing as
// a phone list: quick enough that a flick keeps its speed, slow enough to ignore a jitter).
constexpr float kVelocityFollow = 10;
}  // namespace

void ScrollView::Awake() { world().ui().Register(*this); }

ScrollView::~ScrollView() {
    if (registeredIn_) registeredIn_->ui().Unregister(*this);
}

void ScrollView::OnDisable() {
    // A hidden list forgets its finger and stops coasting.
    fingerId_ = -1;
    dragging_ = false;
    velocity = Vec2(0);
}

bool ScrollView::Measure(Bounds& b) {
    RectTransform* viewRt = GetComponent<RectTransform>();
    RectTransform* contentRt = content.get();
    if (!viewRt || !contentRt) {
        if (!reportedMissing_) {
            reportedMissing_ = true;
            Log().Error("ScrollView '" + gameObject().name + "' has no " + (viewRt ? "content" : "RectTransform") +
                        " to scroll; it stays still.");
        }
        return false;
    }
    int w = Input().screenWidth, h = Input().screenHeight;
    RectTransform::Layout view = viewRt->ComputeLayout(w, h);
    RectTransform::Layout inner = contentRt->ComputeLayout(w, h);
    if (!view.valid || !inner.valid || !Invertible(Linear(view.toScreen)) || !Invertible(Linear(inner.toScreen))) return false;
    // Content with no parent (not laid out inside any canvas) cannot be measured against the view.
    if (!contentRt->transform().parent()) return false;
    RectTransform::Layout parent = RectTransform::LayoutOf(contentRt->transform().parent()->gameObject(), w, h);
    Mat3 screenToView = glm::inverse(view.toScreen);
    glm::mat2 parentToView = Linear(screenToView * parent.toScreen);
    if (!Invertible(parentToView)) return false;
    // The content's bounding box in view units (it may be turned or scaled inside the view).
    Mat3 contentToView = screenToView * inner.toScreen;
    const Rect& r = inner.rect;
    Vec2 lo(INFINITY), hi(-INFINITY);
    for (Vec2 corner : {Vec2(r.x, r.y), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height), Vec2(r.x + r.width, r.y + r.height)}) {
        Vec2 p = Vec2(contentToView * Vec3(corner, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    b.viewMin = {view.rect.x, view.rect.y};
    b.viewSize = {view.rect.width, view.rect.height};
    b.contentMin = lo;
    b.contentSize = hi - lo;
    b.screenToView = Linear(screenToView);
    b.viewToContent = glm::inverse(parentToView);
    return true;
}

float ScrollView::Clamp(const Bounds& b, int axis, float contentMin) const {
    float hidden = b.contentSize[axis] - b.viewSize[axis];
    if (hidden > 0) return std::clamp(contentMin, b.viewMin[axis] - hidden, b.viewMin[axis]);
    // Smaller than the view: flush with the left edge, or with the top edge.
    return axis == 0 ? b.viewMin.x : b.viewMin.y - hidden;
}

float ScrollView::MinFor(const Bounds& b, int axis, float normalized) const {
    float hidden = b.contentSize[axis] - b.viewSize[axis];
    return Clamp(b, axis, b.viewMin[axis] - Clamp01(normalized) * std::max(hidden, 0.0f));
}

Vec2 ScrollView::MoveTo(const Bounds& b, Vec2 wanted) {
    bool enabledAxis[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (enabledAxis[axis]) wanted[axis] = Clamp(b, axis, wanted[axis]);
        // Rounding in the layout is not a movement: content resting at an end stays untouched.
        if (std::abs(wanted[axis] - b.contentMin[axis]) < 1e-4f) wanted[axis] = b.contentMin[axis];
    }
    Vec2 moved = wanted - b.contentMin;
    if (moved != Vec2(0)) content->anchoredPosition += b.viewToContent * moved;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = b.contentSize[axis] - b.viewSize[axis];
        // Within a hundredth of a unit the content fits: the view reads as at its start.
        normalizedPosition[axis] = hidden > 0.01f ? Clamp01((b.viewMin[axis] - wanted[axis]) / hidden) : (axis == 0 ? 0.0f : 1.0f);
    }
    synced_ = true;
    syncedPosition_ = normalizedPosition;
    return moved;
}

Vec2 ScrollView::MoveBy(Vec2 delta) {
    Bounds b;
    if (!Measure(b)) return Vec2(0);
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    return MoveTo(b, b.contentMin + delta);
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    SetNormalizedAxis(0, position.x);
    SetNormalizedAxis(1, position.y);
}

void ScrollView::SetNormalizedAxis(int axis, float value) {
    velocity[axis] = 0;
    Bounds b;
    if (!Measure(b)) {
        // Not laid out yet: the next update applies it.
        if (!synced_) syncedPosition_ = normalizedPosition;
        synced_ = true;
        normalizedPosition[axis] = Clamp01(value);
        syncedPosition_[axis] = -1;
        return;
    }
    Vec2 wanted = b.contentMin;
    wanted[axis] = MinFor(b, axis, value);
    MoveTo(b, wanted);
}

void ScrollView::Sync() {
    Bounds b;
    if (!Measure(b)) return;
    Vec2 wanted = b.contentMin;
    // Game code wrote normalizedPosition since the last update: that axis goes there.
    // Before the first update the content's own placement counts.
    for (int axis = 0; synced_ && axis < 2; ++axis)
        if (normalizedPosition[axis] != syncedPosition_[axis]) {
            wanted[axis] = MinFor(b, axis, normalizedPosition[axis]);
            velocity[axis] = 0;
        }
    // Kept in range every frame, so content that shrinks or grows closes any gap.
    MoveTo(b, wanted);
}

void ScrollView::UpdateScrollbar() {
    Scrollbar* bar = verticalScrollbar.get();
    if (!bar) return;
    Bounds b;
    if (!Measure(b)) return;
    bar->size = b.contentSize.y > 0 ? std::clamp(b.viewSize.y / b.contentSize.y, 0.0f, 1.0f) : 1.0f;
    bar->SetValue(normalizedPosition.y);
}

bool ScrollView::BeginTrack(int fingerId, Vec2 p) {
    bool wasCoasting = velocity != Vec2(0);
    fingerId_ = fingerId;
    dragging_ = false;
    pressPoint_ = lastPoint_ = p;
    velocity = Vec2(0);
    return wasCoasting;
}

bool ScrollView::TrackMove(Vec2 p, float dt, bool lifting) {
    bool began = false;
    if (!dragging_) {
        if (glm::length(p - pressPoint_) < kDragThreshold) return false;
        // The content catches up with the whole travel since the press.
        dragging_ = began = true;
    }
    Vec2 moved(0);
    Bounds b;
    if (Measure(b)) {
        Vec2 delta = b.screenToView * (p - lastPoint_);
        if (!horizontal) delta.x = 0;
        if (!vertical) delta.y = 0;
        moved = MoveTo(b, b.contentMin + delta);
    }
    // A finger lifted where it last was keeps the speed it had: the lift is not a stop.
    bool still = p == lastPoint_;
    lastPoint_ = p;
    // What the content really did (nothing against an end), smoothed over frames.
    if (dt > 0 && !(lifting && still)) velocity = glm::mix(velocity, moved / dt, std::min(1.0f, dt * kVelocityFollow));
    return began;
}

void ScrollView::EndTrack(bool released) {
    // A released drag coasts; a tap or a cancelled touch leaves the list still.
    if (!dragging_ || !released) velocity = Vec2(0);
    fingerId_ = -1;
    dragging_ = false;
}

void ScrollView::Wheel(Vec2 notches) {
    // Notches: x to the right, y away from the user. Turning the wheel toward you
    // (or to the right) moves on toward the list's end: the content goes up (or left).
    Vec2 forward(notches.x, -notches.y);
    float dominant = std::abs(forward.x) > std::abs(forward.y) ? forward.x : forward.y;
    Vec2 delta(-forward.x, forward.y);
    // A list that scrolls one way takes either wheel axis.
    if (vertical && !horizontal) delta = {0, dominant};
    if (horizontal && !vertical) delta = {-dominant, 0};
    // The wheel takes over from a fling.
    velocity = Vec2(0);
    MoveBy(delta * scrollSensitivity);
}

void ScrollView::Coast(float dt) {
    if (dragging_ || velocity == Vec2(0) || dt <= 0) return;
    float keep = std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    for (int axis = 0; axis < 2; ++axis) {
        velocity[axis] *= keep;
        if (std::abs(velocity[axis]) < kStopSpeed) velocity[axis] = 0;
    }
    Vec2 step = velocity * dt;
    Vec2 moved = MoveBy(step);
    // An axis that met an end stops there (a hundredth of a unit short counts as met).
    for (int axis = 0; axis < 2; ++axis)
        if (std::abs(moved[axis] - step[axis]) > 0.01f) velocity[axis] = 0;
}

}  // namespace td
