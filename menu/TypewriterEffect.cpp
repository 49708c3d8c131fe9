/*
 * Reveals a label's text one character at a time from a coroutine. StartTypingEffect stores the
 * full text, raises OnStartTyping and starts TypeText, which grows a buffer and copies it to the
 * label between waits. LateUpdate turns a tap into FinishTypingInstantly, which stops that
 * coroutine and shows the stored text. Either way of ending clears isTyping and then raises
 * FinishedTyping.
 */
#include "menu/TypewriterEffect.h"

#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <limits>

namespace td {

namespace {
bool IsPunctuation(char c) { return c == '!' || c == ',' || c == '.' || c == '?'; }
}  // namespace

void TypewriterEffect::Awake() {
    // If typing was requested before this component woke, its text is already stored and must not
    // be replaced by the label's.
    if (textMeshProComponent && fullText_.empty()) fullText_ = textMeshProComponent->text;
}

void TypewriterEffect::Start() {
    if (!textMeshProComponent) {
        Log().Error("TextMeshPro component not assigned.");
        return;
    }
    // Someone (the dialogue) has already begun typing this one.
    if (started_) return;
    StartTypingEffect(fullText_);
}

void TypewriterEffect::LateUpdate() {
    // Read every frame, so a press made before the typing began is followed too.
    bool tapped = tap_.Read(world(), &gameObject());
    // The tap that started this typing is not also the one that ends it.
    if (isTyping && tapped && Time().frameCount != startedFrame_) FinishTypingInstantly();
}

void TypewriterEffect::StartTypingEffect(std::string text) {
    fullText_ = text;
    // Two running coroutines would overwrite each other's text on the same label.
    if (typingCoroutine_.IsRunning()) StopCoroutine(typingCoroutine_);
    started_ = true;
    startedFrame_ = Time().frameCount;
    OnStartTyping.Invoke();
    typingCoroutine_ = StartCoroutine(TypeText(std::move(text)));
}

void TypewriterEffect::FinishTypingInstantly() {
    if (!isTyping || !typingCoroutine_.IsRunning()) return;
    // Stopped before the event is raised here, so TypeText never reaches its own raise and
    // listeners hear one ending.
    StopCoroutine(typingCoroutine_);
    if (textMeshProComponent) textMeshProComponent->text = fullText_;
    isTyping = false;
    FinishedTyping.Invoke();
}

ListenerId TypewriterEffect::AddRuntimeFinishedListener(std::function<void()> fn) {
    ListenerId id = FinishedTyping.AddListener(std::move(fn));
    // Remembering these ids lets the later removal leave the scene's own listeners in place.
    runtimeListeners_.push_back(id);
    return id;
}

void TypewriterEffect::RemoveRuntimeFinishedListeners() {
    for (ListenerId id : runtimeListeners_) FinishedTyping.RemoveListener(id);
    runtimeListeners_.clear();
}

float TypewriterEffect::RectWidth() const {
    const InputState& input = Input();
    RectTransform::Layout l = RectTransform::LayoutOf(textMeshProComponent->gameObject(), input.screenWidth, input.screenHeight);
    // Without a valid layout no width exceeds infinity, so no line breaks are inserted.
    return l.valid ? l.rect.width : std::numeric_limits<float>::infinity();
}

float TypewriterEffect::WidthFor(const std::string& candidate) {
    // Measured the way the label lays itself out: tags removed, widest line.
    std::string shown = std::move(textMeshProComponent->text);
    // The label itself is borrowed for measuring, so its visible text must be put back before
    // returning.
    textMeshProComponent->text = candidate;
    float width = textMeshProComponent->PreferredWidth();
    textMeshProComponent->text = std::move(shown);
    return width;
}

Routine TypewriterEffect::TypeText(std::string text) {
    if (!textMeshProComponent) co_return;
    isTyping = true;
    textMeshProComponent->text.clear();
    std::string buffer;
    bool insideTag = false;
    // A "<" opens a tag only when a ">" follows somewhere; otherwise it is a letter.
    size_t lastClose = text.rfind('>');
    size_t wordStart = 0;
    // The bound includes text.size(), so an empty text still makes one pass and ends normally.
    // After the last word wordStart becomes size + 1, which stops the loop.
    while (wordStart <= text.size()) {
        size_t wordEnd = text.find(' ', wordStart);
        if (wordEnd == std::string::npos) wordEnd = text.size();
        std::string_view word(text.data() + wordStart, wordEnd - wordStart);
        std::string candidate = buffer;
        if (!buffer.empty()) candidate += ' ';
        candidate += word;
        // A tag containing spaces spans several words; no break may be inserted while one is open.
        if (!insideTag && WidthFor(candidate) > RectWidth()) buffer += '\n';
        for (size_t k = 0; k < word.size(); ++k) {
            char c = word[k];
            size_t at = wordStart + k;
            if (c == '<' && lastClose != std::string::npos && lastClose > at) {
                insideTag = true;
                buffer += c;
            } else if (c == '>' || !insideTag) {
                buffer += c;
                // The label can be destroyed during any of the waits below.
                if (!textMeshProComponent) co_return;
                textMeshProComponent->text = buffer;
                // At the default speed a letter waits 0.05 s and a comma 0.3 s. A closing ">"
                // shows its whole tag at once and costs one ordinary wait.
                float wait = IsPunctuation(c) ? typingSpeed * kPunctuationFactor : typingSpeed;
                if (c == '>') insideTag = false;
                co_await WaitForSeconds(wait);
            } else {
                buffer += c;
            }
        }
        // A word that ends in a line break gets no space after it, so the next line starts flush.
        if (buffer.empty() || buffer.back() != '\n') buffer += ' ';
        wordStart = wordEnd + 1;
    }
    // Cleared first, so a listener that asks IsTyping() is told false.
    isTyping = false;
    FinishedTyping.Invoke();
}

}  // namespace td
