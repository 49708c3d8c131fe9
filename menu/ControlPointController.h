// Gives an animated object two blend values from the control points around the
// menu: up minus down as the vertical one, right minus left as the horizontal one,
// each point weighted by how near the camera is to it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Render.h"

#include <string>
#include <vector>

namespace td {

class ControlPointController final : public Component {
public:
    // Points set in the scene; the active objects below this one that are points
    // are added before the first frame.
    std::vector<Ref<GameObject>> controlPoints;
    std::string XBlendParam = "XBlend";
    std::string YBlendParam = "YBlend";
    Ref<GameObject> animatedObject;

    void Start() override;
    void Update() override;

private:
    void CollectBelow(const GameObject& parent);
    Ref<Animator> animatedObjectAnimator_;
};

}  // namespace td
