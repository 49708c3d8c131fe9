#include "battle/CameraFlip.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace td {

void CameraFlip::Start() {
    auto* cam = gameObject().GetComponent<Camera>();
    if (!cam) {
        Log().Error("CameraFlip: '" + gameObject().name + "' has no Camera; the upper half is not drawn.");
        return;
    }
    cam->viewport = Rect{0, 0.5f, 1, 0.5f};
    // Mirrors the picture top to bottom for the player at the top edge.
    const auto& input = Input();
    Mat4 projection = cam->projectionMatrix(cam->Aspect(input.screenWidth, input.screenHeight));
    cam->SetProjectionMatrix(projection * glm::scale(Mat4(1), Vec3(1, -1, 1)));
}

}  // namespace td
