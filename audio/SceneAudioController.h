// Restarts the lobby music in the scene that carries it, before its first frame.
#pragma once

#include "platform/core/Component.h"

namespace td {

class SceneAudioController : public Component {
public:
    void Start() override;
};

}  // namespace td
