// Fades the particle effects below it out over one second of game time.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <vector>

namespace td {

class ParticleSystem;

class FadeParticals : public Component {
public:
    std::vector<Ref<ParticleSystem>> particleSystems;

    static constexpr float kFadeSeconds = 1;

    Routine FadeOut();
    void Start() override;
};

}  // namespace td
