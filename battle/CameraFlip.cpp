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
    // The player at the top edge sees the screen turned half a turn, so the picture
    // is turned half a turn for them: top to bottom and left to right. Mirroring it
    // top to bottom alone would show them a mirror image of the arena, in which a
    // swipe toward their right moves their character to their left.
    // Made for today's window shape; it follows the window when that changes.
    const auto& input = Input();
    float aspect = cam->Aspect(input.screenWidth, input.screenHeight);
    cam->SetProjectionMatrix(cam->projectionMatrix(aspect) * glm::scale(Mat4(1), Vec3(-1, -1, 1)), aspect);
}

}  // namespace td
