// A prop that becomes more opaque the closer the camera is: opacity 1 at the
// camera, 0 from influenceDistance on. It fades its own copies of the renderer's
// materials, so props that share a material fade each on its own.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Render.h"

#include <vector>

namespace td {

class VisibilityBasedOnDistance final : public Component {
public:
    Ref<Camera> mainCamera;
    Ref<MeshRenderer> objectRenderer;
    float influenceDistance = 10;

    const std::vector<MaterialPtr>& objectMaterials() const { return objectMaterials_; }

    void Start() override;
    void Update() override;

private:
    std::vector<MaterialPtr> objectMaterials_;
};

}  // namespace td
