// The loading screen lies over the scene the player is leaving while the next one
// loads; it is no place of its own. Placed in the loading screen's scene, this
// keeps it out of the game state's record of scenes: once it has come in, the
// current scene is again the one it covers, so the target's arrival records that
// scene (the menu), not the loading screen, as the one the player came from.
#pragma once

#include "platform/core/Component.h"

#include <string>

namespace td {

class LoadScreenOverlay final : public Component {
public:
    // Before the scene-loaded notification: notes the record as it stood, and
    // listens (after the game state, which listened first) to put it back.
    void Awake() override;

private:
    void PutBack(const std::string& loaded);

    std::string covered_;
    std::string before_;
    bool noted_ = false;
};

}  // namespace td
