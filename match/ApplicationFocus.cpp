#include "match/ApplicationFocus.h"

#include "match/ShakeDetection.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace td {

void ApplicationFocus::Start() { shakeDetection = gameObject().GetComponent<ShakeDetection>(); }

void ApplicationFocus::Update() {
    const MenuNavigation& nav = Input().navigation;
    if (nav.back && !nav.backTaken && shakeDetection) shakeDetection->PauseByKey();
}

void ApplicationFocus::OnApplicationFocus(bool focused) {
    if (!focused && shakeDetection) shakeDetection->PauseOnLostFocus();
}

// The link to the shake pause is kept when the app comes back, so every later
// loss of focus pauses again.
void ApplicationFocus::OnApplicationPause(bool) {}

}  // namespace td
