/*
 * Glides the list upwards after a click. OnButtonClick arms the glide, and Update moves the list
 * until it reaches 1 or something else moves it.
 */
#include "menu/BackToTop.h"

#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include <cmath>

namespace td {

float BackToTop::Position() const { return scrollView ? scrollView->normalizedPosition.y : 1.0f; }

void BackToTop::Start() {
    if (Button* b = yourButton.get()) b->onClick.AddListener(*this, [this] { OnButtonClick(); });
    lastPosition = Position();
}

void BackToTop::OnButtonClick() {
    scrollToTop = true;
    isUserScrolling = false;
    lastPosition = Position();
}

void BackToTop::Update() {
    if (scrollToTop && scrollView) {
        float position = Position();
        // lastPosition is read back after our own step, so a difference here comes from elsewhere.
        // From 0.500 to 0.502 is 0.002, over the 0.001 limit, and the glide ends.
        if (std::abs(position - lastPosition) > kUserMovement) isUserScrolling = true;
        if (position < 1 && !isUserScrolling) {
            position += (1 - position) * Clamp01(Time().deltaTime * scrollSpeed);
            scrollView->SetVerticalNormalizedPosition(position);
        } else {
            scrollToTop = false;
        }
        lastPosition = Position();
    }
    if (isUserScrolling && Position() > 0.95f) scrollToTop = false;
}

}  // namespace td
