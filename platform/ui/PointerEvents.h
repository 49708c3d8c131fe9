// Pointer notifications on any UI element: down, up, click and the three steps of a
// drag, each with the pointer's positions. A PointerHandler on an object hears the
// touches that land on it or on one of its children; each kind of notification goes
// to the nearest handler above the touched element that listens for that kind (a
// drag on a page reaches the swiper above it while a tap on the page's own handler
// stays there). Positions are screen pixels, y from the bottom edge.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace td {

class GameObject;

struct PointerEventData {
    int fingerId = 0;
    Vec2 position{0};       // where the pointer is now
    Vec2 pressPosition{0};  // where it went down
    Vec2 delta{0};          // movement since the last notification of this touch
};

class PointerHandler final : public Component {
public:
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    // A release over the element it went down on, without having dragged.
    Event<const PointerEventData&> onPointerClick;
    // Once the touch has moved ScrollView::kDragThreshold pixels from where it went down.
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onDrag;
    Event<const PointerEventData&> onEndDrag;

    // The object's handler, added when it has none.
    static PointerHandler& Of(GameObject& go);
};

}  // namespace td
