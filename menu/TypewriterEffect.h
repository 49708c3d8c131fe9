// Types a label's text out letter by letter: typingSpeed game seconds after each
// shown character, six times as long after "!", ",", "." and "?". It breaks lines
// itself before a word that would overflow the label's rectangle, and passes
// markup (<...>) through in one go without typing it out. A tap on the screen
// (see ScreenTap) finishes at once.
//
// The text it types is kept once, when the typewriter wakes (its label's text at
// that moment), so a second start never types what the first left half-typed.
#pragma once

#include "menu/ScreenTap.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/ui/UI.h"

#include <functional>
#include <string>
#include <vector>

namespace td {

class TypewriterEffect final : public Component {
public:
    // Waits are this many times typingSpeed after these characters.
    static constexpr float kPunctuationFactor = 6;

    Ref<Text> textMeshProComponent;
    float typingSpeed = 0.05f;
    Event<> OnStartTyping;
    // Raised when typing ends, whole or cut short.
    Event<> FinishedTyping;
    bool isTyping = false;

    // Stores `text` as the full text and types it from the start.
    void StartTypingEffect(std::string text);
    // Cuts a running typing short: the label shows the full text as written.
    void FinishTypingInstantly();
    bool IsTyping() const { return isTyping; }
    // The complete text of the last start (before any: the label's own text).
    const std::string& FullText() const { return fullText_; }

    // Listeners added while the game runs, which the next owner may drop again;
    // those added to FinishedTyping directly (by the scene) stay.
    ListenerId AddRuntimeFinishedListener(std::function<void()> fn);
    void RemoveRuntimeFinishedListeners();

    void Awake() override;
    void Start() override;
    // After every Update: whoever runs the typewriter decides about a tap first.
    void LateUpdate() override;

private:
    Routine TypeText(std::string text);
    // Width (reference units) the label would need to show `candidate`.
    float WidthFor(const std::string& candidate);
    float RectWidth() const;

    ScreenTap tap_;
    RoutineHandle typingCoroutine_;
    std::string fullText_;
    std::vector<ListenerId> runtimeListeners_;
    bool started_ = false;
    int64_t startedFrame_ = -1;
};

}  // namespace td
