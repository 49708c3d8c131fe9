// A chest image that glows when tapped: one glow at a time, a new tap counts only
// once the glow has run its cycle (game seconds).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace td {

class ParticleSystem;
struct PointerEventData;

class ChestGlow : public Component {
public:
    Ref<ParticleSystem> glowEffect;
    bool canActivate = true;

    void Awake() override;
    void OnPointerClick(const PointerEventData& e);

private:
    Routine Glow();
};

}  // namespace td
