/*
 * Start gathers the points once, and Update sums their blend values into two animator floats each
 * frame. Points that become active after Start are not picked up by the search. Without an
 * animator on the animated object, Update does nothing.
 */
#include "menu/ControlPointController.h"

#include "menu/CameraAnimationPoints.h"
#include "platform/core/GameObject.h"

namespace td {

// Walks depth first, a parent before its children. An inactive object is passed over together with
// everything below it.
void ControlPointController::CollectBelow(const GameObject& parent) {
    for (Transform* child : parent.transform.children()) {
        GameObject& go = child->gameObject();
        if (!go.activeInHierarchy()) continue;
        // Objects that are no point (a label, a mesh under a point) are skipped; a
        // nested controller is kept, since meeting one ends a frame's blending.
        if (go.GetComponent<CameraAnimationPoints>() || go.GetComponent<ControlPointController>()) controlPoints.push_back(&go);
        CollectBelow(go);
    }
}

void ControlPointController::Start() {
    if (animatedObject) animatedObjectAnimator_ = animatedObject->GetComponent<Animator>();
    CollectBelow(gameObject());
}

void ControlPointController::Update() {
    if (!animatedObjectAnimator_) return;
    float x = 0, y = 0;
    for (const Ref<GameObject>& point : controlPoints) {
        if (!point) continue;
        // Leaves before either SetFloat, so the animator keeps the values it was last given.
        if (point->GetComponent<ControlPointController>()) return;
        const CameraAnimationPoints* p = point->GetComponent<CameraAnimationPoints>();
        if (!p) continue;
        float v = p->GetBlendValue();
        // Opposite directions cancel: Up 0.75, Down 0.25 and Right 0.5 give y = 0.5 and x = 0.5.
        switch (p->GetPointDirection()) {
            case CameraAnimationPoints::PointDirection::Up: y += v; break;
            case CameraAnimationPoints::PointDirection::Down: y -= v; break;
            case CameraAnimationPoints::PointDirection::Right: x += v; break;
            case CameraAnimationPoints::PointDirection::Left: x -= v; break;
            case CameraAnimationPoints::PointDirection::Center: break;
        }
    }
    animatedObjectAnimator_->SetFloat(XBlendParam, x);
    animatedObjectAnimator_->SetFloat(YBlendParam, y);
}

}  // namespace td
