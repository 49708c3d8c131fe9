// Watches one state of the shop modal's animation: when the animator leaves it
// (the opening has played), the modal's end button is shown after a delay.
#pragma once

#include "platform/core/Component.h"

#include <string>

namespace td {

class ShopModalState : public Component {
public:
    float delayBeforeActivatingButton = 2;  // seconds
    // The watched state of the animator on this object.
    std::string stateName;

    void Awake() override;
    // The watched state was left.
    void OnStateExit();
};

}  // namespace td
