// The reward box in the shop modal: a label that grows, rises and fades in, and
// particle effects, each started by a named moment of the box's animation
// ("FadeInText", "TriggerEffects"). The label's moves count game seconds.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <string>
#include <vector>

namespace td {

class ParticleSystem;
class Text;

class BoxAnimationTrigger : public Component {
public:
    std::vector<Ref<ParticleSystem>> particleSystems;
    Ref<Text> uiText;
    float fadeInDuration = 2;               // seconds
    Vec3 targetScale{1};
    Vec3 startPositionOffset{0, -50, 0};    // canvas units from the placed position
    Vec3 endPositionOffset{0, 20, 0};
    Vec3 originalPosition{0};               // the label's placed position

    void Awake() override;
    void Start() override;
    // The label hidden at its start pose (the modal calls it at every opening).
    void InitializeText();
    void FadeInText();
    void TriggerEffects();
    // The box animation's named moments.
    void OnAnimationEvent(const std::string& name);

private:
    void CaptureOriginalPosition();
    void SetLabelPosition(Vec3 position);
    Routine FadeTextToFullAlpha(float t, Ref<Text> label);
    Routine GrowAndMoveText(float t, Ref<Text> label);
    // The placed position is taken once, before any opening has moved the label.
    bool captured_ = false;
};

}  // namespace td
