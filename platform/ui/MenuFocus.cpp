// The menu focus: keys and pads move it between the buttons a touch could press,
// press the focused one, and press a screen's back button. It is hidden until the
// first key on a screen (that key only shows where it is, so a key held over from
// the battle never presses anything) and after the pointer is used.
#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include <cmath>
#include <limits>

namespace td {

namespace {
Vec2 CentreOf(const Button& button, int w, int h) {
    auto* rt = button.gameObject().GetComponent<RectTransform>();
    if (!rt) return Vec2(-1);
    auto c = rt->ScreenCorners(w, h);
    return (c[0] + c[2]) * 0.5f;
}
}  // namespace

// A button keys may reach: on screen, visible, and what a touch at its centre
// would press (so buttons under a modal or scrolled out of sight are left out).
bool UiSystem::IsFocusable(Button& button) const {
    if (!button.isActiveAndEnabled() || !button.interactable) return false;
    if (EffectiveAlpha(button.gameObject()) < 0.05f) return false;
    int w = world_.input().screenWidth, h = world_.input().screenHeight;
    Vec2 c = CentreOf(button, w, h);
    if (c.x < 0 || c.y < 0 || c.x > static_cast<float>(w) || c.y > static_cast<float>(h)) return false;
    return PressableAt(c) == &button;
}

void UiSystem::CollectFocusable(std::vector<Button*>& out) const {
    out.clear();
    for (Button* b : world_.FindObjectsOfType<Button>())
        if (IsFocusable(*b)) out.push_back(b);
}

// The screen's first focus if it has one; else in reading order: the topmost
// row first, then from the left.
Button* UiSystem::FirstFocusable(const std::vector<Button*>& candidates) const {
    for (Button* b : candidates)
        if (b->firstFocus) return b;
    int w = world_.input().screenWidth, h = world_.input().screenHeight;
    Button* best = nullptr;
    Vec2 bestAt{0};
    for (Button* b : candidates) {
        Vec2 c = CentreOf(*b, w, h);
        bool higher = c.y > bestAt.y + 1, sameRow = std::abs(c.y - bestAt.y) <= 1;
        if (!best || higher || (sameRow && c.x < bestAt.x)) {
            best = b;
            bestAt = c;
        }
    }
    return best;
}

// The nearest button that way: distance along the direction, with sideways
// distance counting double, so a step stays in its row or column when it can.
Button* UiSystem::NextInDirection(const std::vector<Button*>& candidates, Vec2 direction) const {
    Button* from = focused_.get();
    if (!from) return nullptr;
    int w = world_.input().screenWidth, h = world_.input().screenHeight;
    Vec2 here = CentreOf(*from, w, h);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (Button* b : candidates) {
        if (b == from) continue;
        Vec2 d = CentreOf(*b, w, h) - here;
        float along = glm::dot(d, direction);
        if (along <= 1) continue;
        float sideways = std::abs(d.x * direction.y - d.y * direction.x);
        float score = along + 2 * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    return best;
}

void UiSystem::DispatchNavigation() {
    MenuNavigation& nav = world_.input().navigation;
    Button* focused = focused_.get();
    if (focused && !IsFocusable(*focused)) focused = nullptr;
    if (!focused) {
        focused_ = nullptr;
        focusShown_ = false;
    }
    if (!nav.any()) {
        if (focusShown_ && focused && focused->state_ == ButtonState::Normal) focused->state_ = ButtonState::Highlighted;
        return;
    }
    std::vector<Button*>& candidates = focusScratch_;
    CollectFocusable(candidates);
    if (candidates.empty()) return;

    // Back presses the screen's back button, wherever the focus is.
    if (nav.back) {
        for (Button* b : candidates)
            if (b->cancel && !IsFresh(*b)) {
                nav.backTaken = true;
                b->onClick.Invoke();
                return;
            }
    }
    if (nav.moveX == 0 && nav.moveY == 0 && !nav.submit) return;

    if (!focusShown_ || !focused) {
        // The first key on this screen shows where the focus is, and does no more.
        focused_ = focused ? focused : FirstFocusable(candidates);
        focusShown_ = focused_.get() != nullptr;
    } else if (nav.moveX != 0 || nav.moveY != 0) {
        if (Button* next = NextInDirection(candidates, Vec2(nav.moveX, nav.moveY))) {
            if (focused->state_ == ButtonState::Highlighted) focused->state_ = ButtonState::Normal;
            focused_ = next;
        }
    } else if (nav.submit && !IsFresh(*focused)) {
        focused->onClick.Invoke();
    }
    if (Button* b = focused_.get(); b && focusShown_ && b->state_ == ButtonState::Normal) b->state_ = ButtonState::Highlighted;
}

}  // namespace td
