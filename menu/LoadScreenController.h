// Ends a loading screen by its own stinger: plays the stinger sound, waits for
// the stinger animation to run to its end, then loads the hand-over's target by
// name. A loading screen ends either this way or by the menu's held-back load,
// never both (the two would load the target twice).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace td {

class Animator;

class LoadScreenController : public Component {
public:
    // Plays the stinger animation; its current state's end ends the screen.
    Ref<Animator> animator;

    void Start() override;

private:
    Routine EndLoadScreen();
};

}  // namespace td
