/*
 * Keeps two panels in step with isPanelAVisible. Start works out the off-screen places from the
 * canvas width, and the drag and click handlers then choose between ShowA and ShowB, which slide
 * both panels and set the flag. PlaceIndicator reads that flag, so it has to run after them.
 */
#include "menu/SwipeManager.h"

#include "menu/UiTween.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UI.h"

#include <cmath>

namespace td {

void SwipeManager::Awake() {
    PointerHandler& handler = PointerHandler::Of(gameObject());
    // Bound to this component: a swiper switched off (under an open modal) hears nothing.
    handler.onDrag.AddListener(*this, [this](const PointerEventData& e) { OnDrag(e); });
    handler.onEndDrag.AddListener(*this, [this](const PointerEventData& e) { OnEndDrag(e); });
}

float SwipeManager::CanvasWidth() const {
    int w = Input().screenWidth, h = Input().screenHeight;
    if (Canvas* canvas = gameObject().GetComponentInParent<Canvas>())
        return RectTransform::LayoutOf(canvas->gameObject(), w, h).rect.width;
    // Without a canvas above it, the screen width in pixels stands in.
    return static_cast<float>(w);
}

void SwipeManager::Start() {
    float width = CanvasWidth();
    if (PanelA) {
        // On a canvas 1920 wide with distance 1, the places are x 1920 and -1920 at the panel's
        // own height.
        panelAOffScreenRight = {desiredOffScreenDistanceA * width, PanelA->anchoredPosition.y};
        panelAOffScreenLeft = {-desiredOffScreenDistanceA * width, PanelA->anchoredPosition.y};
    }
    if (PanelB) {
        panelBOffScreenRight = {desiredOffScreenDistanceB * width, PanelB->anchoredPosition.y};
        // B is placed at once, without a slide, so it does not cross the view at the start.
        PanelB->anchoredPosition = panelBOffScreenRight;
    }
    PlaceIndicator();
    if (circleIndicator)
        PointerHandler::Of(circleIndicator->gameObject()).onPointerClick.AddListener(*this, [this](const PointerEventData&) {
            OnCircleIndicatorClick();
        });
}

void SwipeManager::OnDrag(const PointerEventData&) {}

void SwipeManager::OnEndDrag(const PointerEventData& e) {
    float d = e.position.x - e.pressPosition.x;
    // Only horizontal travel from press to release counts: 99 pixels do nothing, 100 turn the
    // page.
    if (std::abs(d) < kSwipePixels) return;
    // A press at x 600 released at 450 gives -150 and brings in B. A swipe towards the page
    // already shown changes nothing.
    if (d > 0 && !isPanelAVisible) ShowA();
    else if (d < 0 && isPanelAVisible) ShowB();
    PlaceIndicator();
}

void SwipeManager::OnCircleIndicatorClick() {
    // A click trades the pages whichever one is showing.
    if (isPanelAVisible) ShowB();
    else ShowA();
    PlaceIndicator();
}

void SwipeManager::ShowA() {
    Slide(PanelB, panelBOffScreenRight);
    Slide(PanelA, Vec2(0));
    isPanelAVisible = true;
}

void SwipeManager::ShowB() {
    Slide(PanelA, panelAOffScreenLeft);
    Slide(PanelB, Vec2(0));
    isPanelAVisible = false;
}

void SwipeManager::PlaceIndicator() {
    if (!circleIndicator) return;
    // The x goes to -12 for A and 12 for B, and the height stays as it is.
    Slide(circleIndicator, {isPanelAVisible ? -kIndicatorX : kIndicatorX, circleIndicator->anchoredPosition.y});
}

void SwipeManager::Slide(const Ref<RectTransform>& element, Vec2 target) {
    // A panel or indicator that is not set is skipped, so the other elements still move.
    if (element) StartCoroutine(SlideAnchored(Time(), element, target, kSlideSeconds));
}

}  // namespace td
