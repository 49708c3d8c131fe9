// A tiled background that scrolls for ever: its image's own material repeats its
// pattern once per `imageSize` of the rectangle and slides the pattern along
// `angle` by `scrollSpeed` tiles per game second.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <memory>

namespace td {

class Image;
class Material;
class RectTransform;

class EndlessScroll : public Component {
public:
    Vec2 scrollSpeed{0.5f, 0};   // tiles per second; turned along `angle` before the first frame
    float angle = 0;             // degrees, counter-clockwise from the right
    Vec2 imageSize{100, 100};    // canvas units of one tile
    Ref<Image> image;            // its own
    Vec2 offset{0};              // the pattern's offset, each component in (-1, 1)
    std::shared_ptr<Material> materialInstance;
    Ref<RectTransform> rectTransform;  // its own

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool ready_ = false;
};

}  // namespace td
