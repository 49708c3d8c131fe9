// The menu's rules dialogue: a sequence of bubbles walked once, first to last.
// Each tap on the screen (a quick press and release in place, not on a button:
// see ScreenTap) either cuts the current bubble's typing short or, once it is
// typed, moves on; a drag of the camera or a press on another element does not.
// Bubble numbers also drive the rules animation (one trigger per bubble), a
// light that flickers from the eighth bubble to the eleventh, a hint image shown
// whenever a bubble is typed, an extra object shown with the first bubble and a
// button shown once the sixth is typed. Waits are game seconds.
#pragma once

#include "menu/ScreenTap.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

#include <array>
#include <vector>

namespace td {

class TypewriterEffect;

class DialogueManager final : public Component {
public:
    // The light's opacities while it flickers.
    static constexpr std::array<float, 4> kFlickerOpacities{0.5f, 0.8f, 1.0f, 0.3f};
    // Seconds from the scene's start to the first bubble.
    static constexpr float kOpeningDelay = 0.5f;
    static constexpr float kHintFadeSeconds = 0.1f;
    // Bubble indices at which things happen.
    static constexpr int kButtonBubble = 5, kLightOffBubble = 6, kFlickerBubble = 7, kFlickerEndBubble = 10;

    std::vector<Ref<GameObject>> dialogueBubbles;
    Ref<CanvasGroup> flickeringLight;
    Ref<GameObject> additionalObject;
    Ref<GameObject> button;
    Ref<CanvasGroup> ImageBouncer;

    int currentBubbleIndex() const { return currentBubbleIndex_; }
    bool readyForNextDialogue() const { return readyForNextDialogue_; }
    bool skipRequested() const { return skipRequested_; }

    // The listener each bubble's typewriter calls when it has typed its text.
    void OnTypingFinished();

    void Start() override;
    void Update() override;

private:
    void HandleUserInput();
    void ProcessCurrentBubble();
    void AdvanceDialogue();
    void ShowBubble(int index);
    // The typewriter that types bubble `index` (one with a label), or nullptr.
    TypewriterEffect* TypewriterOf(int index) const;
    Routine Opening(float delay);
    Routine Fade(Ref<CanvasGroup> group, float end, float duration);
    Routine Flicker();
    void FadeHint(float end);
    void PostBubbleSound(bool stop);
    float PickFlickerOpacity();

    Ref<Animator> animator_;
    ScreenTap tap_;
    int currentBubbleIndex_ = -1;
    bool readyForNextDialogue_ = true;
    bool skipRequested_ = false;
};

}  // namespace td
