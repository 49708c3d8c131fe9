/*
 * Adds up an angle each frame and hands it to the skybox material.
 */
#include "menu/SkyboxRotator.h"

#include "platform/core/GameTime.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace td {

void SkyboxRotator::Start() { direction_ = Random().Range(0, 2) == 0 ? -1 : 1; }

void SkyboxRotator::Update() {
    currentRotationY_ += rotationSpeed * static_cast<float>(direction_) * Time().unscaledDeltaTime;
    // Without a skybox the angle still advances, so one set later starts at the current angle.
    if (const MaterialPtr& sky = world().renderSettings().skybox) sky->SetFloat("_Rotation", currentRotationY_);
}

}  // namespace td
