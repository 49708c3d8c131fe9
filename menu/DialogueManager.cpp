/*
 * Walks the bubbles through a small state machine held in currentBubbleIndex_,
 * readyForNextDialogue_ and skipRequested_. Opening, or a tap that comes before it, calls
 * AdvanceDialogue, which shows a bubble and starts its typewriter; the typewriter's listener,
 * OnTypingFinished, then marks the dialogue ready. Update passes taps to HandleUserInput, which
 * either advances or hands the tap to ProcessCurrentBubble. The light and the hint are animated by
 * coroutines beside this path.
 */
#include "menu/DialogueManager.h"

#include "audio/MusicAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "menu/TypewriterEffect.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

#include <string>

namespace td {

void DialogueManager::Start() {
    if (GameObject* mesh = Find("RulesAnimationsMesh")) animator_ = mesh->GetComponent<Animator>();
    if (button) button->SetActive(false);
    if (additionalObject) additionalObject->SetActive(false);
    if (flickeringLight) flickeringLight->alpha = 1;
    if (ImageBouncer) ImageBouncer->alpha = 0;
    StartCoroutine(Opening(kOpeningDelay));
    if (auto* music = MusicAudioController::Instance(world())) music->Play_Lobby_Music.Post(Sound(), music->gameObject());
}

void DialogueManager::Update() {
    // A press on the bubble shown counts, should the bubble take touches itself.
    const GameObject* bubble = nullptr;
    if (currentBubbleIndex_ >= 0 && currentBubbleIndex_ < static_cast<int>(dialogueBubbles.size()))
        bubble = dialogueBubbles[static_cast<size_t>(currentBubbleIndex_)].get();
    if (tap_.Read(world(), bubble)) HandleUserInput();
}

void DialogueManager::PostBubbleSound(bool stop) {
    auto* sfx = SoundEffectAudioController::Instance(world());
    if (sfx) sfx->Post(stop ? sfx->Stop_Bubble_Dialogue : sfx->Play_Bubble_Dialogue);
}

Routine DialogueManager::Opening(float delay) {
    co_await WaitForSeconds(delay);
    PostBubbleSound(false);
    // A tap during the delay may have shown the first bubble already, since readyForNextDialogue_
    // starts out true. Without this test the opening would then move on to the second.
    if (currentBubbleIndex_ == -1) AdvanceDialogue();
}

void DialogueManager::HandleUserInput() {
    Log().Info("[DialogueManager] HandleUserInput called.");
    if (readyForNextDialogue_ && !skipRequested_) {
        PostBubbleSound(false);
        AdvanceDialogue();
    } else if (currentBubbleIndex_ >= 0 && currentBubbleIndex_ < static_cast<int>(dialogueBubbles.size())) {
        PostBubbleSound(false);
        ProcessCurrentBubble();
    }
}

TypewriterEffect* DialogueManager::TypewriterOf(int index) const {
    const Ref<GameObject>& bubble = dialogueBubbles[static_cast<size_t>(index)];
    if (!bubble) return nullptr;
    auto* typewriter = bubble->GetComponent<TypewriterEffect>();
    // A typewriter without its text component counts as none, so ShowBubble treats such a bubble
    // as typed at once.
    return typewriter && typewriter->textMeshProComponent ? typewriter : nullptr;
}

void DialogueManager::ProcessCurrentBubble() {
    TypewriterEffect* typewriter = TypewriterOf(currentBubbleIndex_);
    if (typewriter && typewriter->IsTyping()) {
        Log().Info("[DialogueManager] Typing in progress, attempting to finish instantly.");
        typewriter->FinishTypingInstantly();
        // While this is set, HandleUserInput sends taps here instead of to AdvanceDialogue. Either
        // OnTypingFinished or the branch below clears it.
        skipRequested_ = true;
    } else if (skipRequested_) {
        readyForNextDialogue_ = true;
        skipRequested_ = false;
    }
}

void DialogueManager::AdvanceDialogue() {
    Log().Info("[DialogueManager] Attempting to advance dialogue. Current index: " + std::to_string(currentBubbleIndex_));
    int n = static_cast<int>(dialogueBubbles.size());
    // Also covers an empty list: with n = 0 the starting index -1 is not below n - 1, so no bubble
    // is looked up.
    if (currentBubbleIndex_ >= n - 1) {
        Log().Info("[DialogueManager] No more dialogues to advance.");
        return;
    }
    // Skipped when the bubble to come is the last. With 12 bubbles, leaving index 9 fades the hint
    // out, while leaving index 10 does not; OnTypingFinished then sets it to 0 directly.
    if (currentBubbleIndex_ < n - 2) FadeHint(0);
    ++currentBubbleIndex_;
    // Not ready until this bubble is typed (which a bubble with nothing to type is
    // at once, inside ShowBubble).
    readyForNextDialogue_ = false;
    // The index and the cleared flag must be in place before this call: OnTypingFinished can run
    // inside it, reads the index and sets the flag, which a later reset would undo.
    ShowBubble(currentBubbleIndex_);
    switch (currentBubbleIndex_) {
        case 0:
            if (additionalObject) additionalObject->SetActive(true);
            break;
        case kLightOffBubble:
            if (flickeringLight) flickeringLight->alpha = 0;
            break;
        case kFlickerBubble:
            StartCoroutine(Flicker());
            break;
        case kFlickerEndBubble:
            // Ends the endless Flicker, but any hint fade under way stops with it, so the fade-out
            // is started again afterwards. The light is set back to 1 because the flicker can stop
            // at any of its opacities.
            StopAllCoroutines();
            FadeHint(0);
            if (flickeringLight) flickeringLight->alpha = 1;
            break;
        default: break;
    }
}

void DialogueManager::ShowBubble(int index) {
    Log().Info("[DialogueManager] Activating dialogue bubble at index: " + std::to_string(index));
    const Ref<GameObject>& bubble = dialogueBubbles[static_cast<size_t>(index)];
    if (bubble) bubble->SetActive(true);
    // Trigger names count from 1: index 0 fires "Dialogue1_Initial".
    if (animator_) animator_->SetTrigger("Dialogue" + std::to_string(index + 1) + "_Initial");
    TypewriterEffect* typewriter = TypewriterOf(index);
    if (!typewriter) {
        // Nothing to type: typed already, so the next tap moves on.
        OnTypingFinished();
        return;
    }
    // Listening before the start: a text with nothing to wait on finishes inside it.
    typewriter->RemoveRuntimeFinishedListeners();
    typewriter->AddRuntimeFinishedListener([this] { OnTypingFinished(); });
    typewriter->StartTypingEffect(typewriter->FullText());
}

void DialogueManager::OnTypingFinished() {
    Log().Info("[DialogueManager] Typing finished.");
    readyForNextDialogue_ = true;
    skipRequested_ = false;
    PostBubbleSound(true);
    // After the last bubble there is nothing to tap on to, so the hint is hidden instead of faded
    // in.
    if (currentBubbleIndex_ == static_cast<int>(dialogueBubbles.size()) - 1) {
        if (ImageBouncer) ImageBouncer->alpha = 0;
    } else {
        FadeHint(1);
    }
    if (currentBubbleIndex_ == kButtonBubble && button) button->SetActive(true);
}

void DialogueManager::FadeHint(float end) {
    if (ImageBouncer) StartCoroutine(Fade(ImageBouncer, end, kHintFadeSeconds));
}

Routine DialogueManager::Fade(Ref<CanvasGroup> group, float end, float duration) {
    float start = group->alpha;
    double startTime = Time().time;
    while (true) {
        // Checked again after every wait, since the group may be destroyed between frames.
        if (!group) co_return;
        // Linear in time: 0.05 seconds into a 0.1 second fade from 0 to 1 the share is 0.5, and so
        // is the opacity. The clamp makes the last step land exactly on the end value.
        float share = Clamp01(static_cast<float>(Time().time - startTime) / duration);
        group->alpha = start + share * (end - start);
        if (share >= 1) co_return;
        co_await EndOfFrame();
    }
}

float DialogueManager::PickFlickerOpacity() {
    return kFlickerOpacities[static_cast<size_t>(Random().Range(0, static_cast<int>(kFlickerOpacities.size())))];
}

// Nothing in the loop ends it; it runs until AdvanceDialogue reaches kFlickerEndBubble and stops
// the coroutines.
Routine DialogueManager::Flicker() {
    while (true) {
        if (flickeringLight) flickeringLight->alpha = PickFlickerOpacity();
        float wait = Random().Value() > 0.5f ? 0.1f : 0.25f;
        co_await WaitForSeconds(wait);
        if (Random().Value() > 0.7f) {
            // The upper bound is left out, so a burst is 2 to 4 changes, 0.05 seconds apart: 0.1
            // to 0.2 seconds in all.
            int burst = Random().Range(2, 5);
            for (int i = 0; i < burst; ++i) {
                if (flickeringLight) flickeringLight->alpha = PickFlickerOpacity();
                co_await WaitForSeconds(0.05f);
            }
        }
    }
}

}  // namespace td
