/*
 * Awake gives the image its own material and sets ready_, without which Start and Update do
 * nothing. Start fixes the tile size and the speed, Update writes offset and scale to the
 * material, and OnDestroy takes it off the image.
 */
#include "menu/EndlessScroll.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace td {

void EndlessScroll::Awake() {
    image = GetComponent<Image>();
    rectTransform = GetComponent<RectTransform>();
    if (!image) {
        Log().Error("EndlessScrollWithTiling script requires an Image component");
        return;
    }
    // Its own copy: moving the pattern here never moves another image's.
    materialInstance = image->material ? std::make_shared<Material>(*image->material) : std::make_shared<Material>();
    image->material = materialInstance;
    ready_ = true;
}

void EndlessScroll::Start() {
    if (!ready_) return;
    if (rectTransform) rectTransform->sizeDelta = imageSize;
    float r = glm::radians(angle);
    Vec2 direction(std::cos(r), std::sin(r));
    direction = glm::length(direction) > 0.00001f ? glm::normalize(direction) : Vec2(0);
    // Multiplied component by component: a speed of (0.5, 0.5) at 60 degrees becomes about (0.25,
    // 0.43). It overwrites the field, so it must run only once.
    scrollSpeed *= direction;
}

void EndlessScroll::Update() {
    if (!ready_ || !materialInstance) return;
    offset += scrollSpeed * Time().deltaTime;
    // Kept within one tile, keeping its sign, so it never loses precision.
    offset = {std::fmod(offset.x, 1.0f), std::fmod(offset.y, 1.0f)};
    materialInstance->mainTextureOffset = offset;
    if (!rectTransform || imageSize.x == 0 || imageSize.y == 0) return;
    const Rect rect = rectTransform->ComputeLayout(Input().screenWidth, Input().screenHeight).rect;
    // A rectangle 400 wide with tiles of 100 repeats the pattern 4 times. The test above keeps a
    // zero tile size out of the division.
    materialInstance->mainTextureScale = {rect.width / imageSize.x, rect.height / imageSize.y};
}

void EndlessScroll::OnDestroy() {
    if (image && image->material == materialInstance) image->material = nullptr;
    materialInstance.reset();
}

}  // namespace td
