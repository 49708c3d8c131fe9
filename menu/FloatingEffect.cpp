/*
 * Computes the height afresh each frame from the base and the sine, so no error builds up; x and z
 * stay untouched.
 */
#include "menu/FloatingEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"

#include <cmath>

namespace td {

void FloatingEffect::Start() { originalY_ = transform().position().y; }

void FloatingEffect::Update() {
    offset_ = amplitude * std::sin(static_cast<float>(Time().time) * frequency);
    Vec3 p = transform().position();
    transform().SetPosition({p.x, originalY_ + offset_, p.z});
}

}  // namespace td
