/*
 * Judges a tap from two moments: the press stores place, time and whether it may count, and the
 * release checks the limits.
 */
#include "menu/ScreenTap.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"

namespace td {

namespace {
bool IsWithin(const GameObject& hit, const GameObject& own) {
    // Climbs from the element hit to the root, so a label inside `own` counts as `own`.
    for (const Transform* t = &hit.transform; t; t = t->parent())
        if (&t->gameObject() == &own) return true;
    return false;
}
}  // namespace

bool ScreenTap::LandsOnOtherElement(World& world, Vec2 at, const GameObject* own) {
    world.ui().HitTest(at, hits_);
    for (const GameObject* hit : hits_)
        if (!own || !IsWithin(*hit, *own)) return true;
    return false;
}

bool ScreenTap::Read(World& world, const GameObject* own) {
    const InputState& in = world.input();
    if (in.GetMouseButtonDown()) {
        pressedAt_ = in.mousePosition();
        pressTime_ = world.time().unscaledTime;
        // A barred press stays barred until the next one, wherever it is released.
        pressed_ = !(in.touchCount() > 0 && in.GetTouch(0).menuBlind) && !LandsOnOtherElement(world, pressedAt_, own);
    }
    if (!in.GetMouseButtonUp() || !pressed_) return false;
    pressed_ = false;
    // Both limits are inclusive: 0.15 seconds and 30 pixels pass the defaults, 0.25 seconds does
    // not.
    return world.time().unscaledTime - pressTime_ <= maxSeconds && glm::distance(pressedAt_, in.mousePosition()) <= maxPixels;
}

}  // namespace td
