// Two pages side by side that a horizontal swipe (or a tap on the page indicator)
// trades: page A is shown first, B waits off screen to the right; a swipe left
// brings B in and sends A out to the left, a swipe right brings A back. The small
// indicator slides left for A and right for B. Off-screen distances are in widths
// of the page's own canvas, so the waiting page is out of sight on any screen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace td {

class RectTransform;
struct PointerEventData;

class SwipeManager : public Component {
public:
    Ref<RectTransform> PanelA;
    Ref<RectTransform> PanelB;
    float desiredOffScreenDistanceA = 1;  // canvas widths
    float desiredOffScreenDistanceB = 1;
    Ref<RectTransform> circleIndicator;
    // Computed before the first frame (anchored positions).
    Vec2 panelAOffScreenRight{0};
    Vec2 panelAOffScreenLeft{0};
    Vec2 panelBOffScreenRight{0};
    bool isPanelAVisible = true;

    // Screen pixels a drag must cover to turn the page.
    static constexpr float kSwipePixels = 100;
    static constexpr float kSlideSeconds = 0.3f;
    // The indicator's x for page A (negated) and page B.
    static constexpr float kIndicatorX = 12;

    void Awake() override;
    void Start() override;
    void OnDrag(const PointerEventData& e);
    void OnEndDrag(const PointerEventData& e);
    void OnCircleIndicatorClick();

private:
    // Width of the canvas the pages lie on, in its own units.
    float CanvasWidth() const;
    void ShowA();
    void ShowB();
    void PlaceIndicator();
    void Slide(const Ref<RectTransform>& element, Vec2 target);
};

}  // namespace td
