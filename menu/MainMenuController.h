// Starts the lobby music when its menu scene starts, at full speed: a menu
// scene always begins at time scale 1.
#pragma once

#include "platform/core/Component.h"

namespace td {

class MainMenuController : public Component {
public:
    void Start() override;
};

}  // namespace td
