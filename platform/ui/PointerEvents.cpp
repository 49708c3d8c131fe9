// Pointer handlers: which element a touch went down on, when it becomes a drag, and
// which handler hears each notification (UiSystem::DispatchPointerEvents calls in
// here for every touch, before buttons and lists see it).
#include "platform/ui/PointerEvents.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"

#include <glm/geometric.hpp>

namespace td {

PointerHandler& PointerHandler::Of(GameObject& go) {
    if (auto* handler = go.GetComponent<PointerHandler>()) return *handler;
    return go.AddComponent<PointerHandler>();
}

namespace {
using PointerEvent = Event<const PointerEventData&> PointerHandler::*;

// The nearest handler at or above `from` that listens for `kind`.
PointerHandler* HandlerFor(GameObject* from, PointerEvent kind) {
    for (Transform* t = from ? &from->transform : nullptr; t; t = t->parent())
        if (auto* h = t->gameObject().GetComponent<PointerHandler>(); h && h->isActiveAndEnabled() && (h->*kind).ListenerCount() > 0)
            return h;
    return nullptr;
}

void Raise(GameObject* from, PointerEvent kind, const PointerEventData& e) {
    if (PointerHandler* h = HandlerFor(from, kind)) (h->*kind).Invoke(e);
}

bool Under(const GameObject& element, const GameObject& ancestor) {
    for (const Transform* t = &element.transform; t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}
}  // namespace

void UiSystem::DispatchPointerHandlers(const Touch& touch) {
    if (touch.phase == TouchPhase::Began) {
        GameObject* top = TopHit(touch.position);
        if (!top) return;
        std::erase_if(pointerPresses_, [&](const PointerPress& p) { return p.fingerId == touch.fingerId; });
        pointerPresses_.push_back({touch.fingerId, top, touch.position, touch.position, false});
        Raise(top, &PointerHandler::onPointerDown, {touch.fingerId, touch.position, touch.position, Vec2(0)});
        return;
    }
    size_t index = 0;
    while (index < pointerPresses_.size() && pointerPresses_[index].fingerId != touch.fingerId) ++index;
    if (index == pointerPresses_.size()) return;
    // Copied: a listener may press, release or destroy anything.
    PointerPress press = pointerPresses_[index];
    GameObject* pressed = press.pressed.get();
    PointerEventData e{touch.fingerId, touch.position, press.pressPosition, touch.position - press.lastPosition};
    bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    if (touch.position != press.lastPosition) {
        if (!press.dragging && glm::length(touch.position - press.pressPosition) >= ScrollView::kDragThreshold) {
            press.dragging = true;
            Raise(pressed, &PointerHandler::onBeginDrag, e);
        }
        if (press.dragging) Raise(pressed, &PointerHandler::onDrag, e);
        press.lastPosition = touch.position;
    }
    if (!ending) {
        for (auto& p : pointerPresses_)
            if (p.fingerId == touch.fingerId) p = press;
        return;
    }
    std::erase_if(pointerPresses_, [&](const PointerPress& p) { return p.fingerId == touch.fingerId; });
    Raise(pressed, &PointerHandler::onPointerUp, e);
    if (press.dragging) {
        Raise(pressed, &PointerHandler::onEndDrag, e);
        return;
    }
    if (touch.phase != TouchPhase::Ended) return;
    // A click is a release over the element that heard the press.
    PointerHandler* clicked = HandlerFor(pressed, &PointerHandler::onPointerClick);
    if (!clicked) return;
    if (GameObject* top = TopHit(touch.position); top && Under(*top, clicked->gameObject())) clicked->onPointerClick.Invoke(e);
}

}  // namespace td
