/*
 * Links the opening animation to the modal's end button by passing on one animator state's exit.
 */
#include "menu/ShopModalState.h"

#include "menu/ShopModalController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace td {

void ShopModalState::Awake() {
    if (auto* animator = GetComponent<Animator>())
        animator->onStateExit.AddListener(*this, [this](const std::string& left) {
            // The animator reports the name of the state it left, and others are ignored.
            if (left == stateName) OnStateExit();
        });
}

void ShopModalState::OnStateExit() {
    // The modal is looked up at each exit, so no reference is kept.
    if (auto* modal = gameObject().GetComponentInParent<ShopModalController>()) modal->DelayActivation(delayBeforeActivatingButton);
    else Log().Info("WindowController component not found on parent GameObjects.");
}

}  // namespace td
