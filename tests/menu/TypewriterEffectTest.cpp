// The typewriter: its pauses, markup passed through in one step, its own line
// breaks, and a tap that cuts it short.
#include "tests/menu/MenuKit.h"

#include "menu/TypewriterEffect.h"

#include <string>
#include <vector>

namespace td::test {

namespace {

struct TypeKit : MenuKit {
    static constexpr float kFontSize = 10;
    TypewriterEffect* typewriter = nullptr;
    Text* label = nullptr;
    int finished = 0;
    // What the label showed, each time it changed, and when (game seconds).
    std::vector<std::string> shown;
    std::vector<double> at;

    // A label `width` reference units wide holding `text`, typed by its own typewriter.
    explicit TypeKit(std::string text, float width = 1000) {
        dt = 0.01;
        Load([&](World& w) {
            GameObject& bubble = AddUi(w, "Bubble", AddCanvas(w), {width, 200});
            GameObject& text_ = AddUi(w, "Text", bubble, {0, 0});
            text_.GetComponent<RectTransform>()->Stretch();
            label = &text_.AddComponent<Text>();
            label->fontSize = kFontSize;
            label->text = text;
            typewriter = &bubble.AddComponent<TypewriterEffect>();
            typewriter->textMeshProComponent = label;
            typewriter->typingSpeed = 0.1f;
            typewriter->FinishedTyping.AddListener([this] { ++finished; });
        });
    }
    // Steps until typing has finished (at most `seconds`), noting each change.
    void TypeOut(double seconds = 10) {
        double until = world.time().time + seconds;
        do {
            Step();
            if (shown.empty() || shown.back() != label->text) {
                shown.push_back(label->text);
                at.push_back(world.time().time);
            }
        } while (typewriter->IsTyping() && world.time().time < until);
    }
};

}  // namespace

TEST(TypewriterEffect, WaitsSixTimesAsLongAfterPunctuation) {
    TypeKit k("Go, go!");
    k.TypeOut();
    const std::vector<std::string> steps = {"G", "Go", "Go,", "Go, g", "Go, go", "Go, go!"};
    ASSERT_EQ(k.shown, steps);
    // In typingSpeeds: after each character, and after the last until the end.
    const std::vector<float> waits = {1, 1, 6, 1, 1, 6};
    double finishedAt = k.world.time().time;
    for (size_t i = 0; i < waits.size(); ++i) {
        double next = i + 1 < k.at.size() ? k.at[i + 1] : finishedAt;
        EXPECT_NEAR(next - k.at[i], waits[i] * k.typewriter->typingSpeed, 0.011) << "after " << k.shown[i];
    }
    EXPECT_EQ(k.finished, 1);
}

TEST(TypewriterEffect, TypesATagInOneStepAndALoneBracketAsALetter) {
    struct Case { std::string text; std::vector<std::string> steps; };
    for (const Case& c : {
             Case{"a<color=#FF0000>bc</color>", {"a", "a<color=#FF0000>", "a<color=#FF0000>b", "a<color=#FF0000>bc", "a<color=#FF0000>bc</color>"}},
             // No ">" follows: the "<" hides nothing.
             Case{"a <b c", {"a", "a <", "a <b", "a <b c"}},
         }) {
        TypeKit k(c.text);
        k.TypeOut();
        EXPECT_EQ(k.shown, c.steps) << c.text;
        for (size_t i = 1; i < k.at.size(); ++i)
            EXPECT_NEAR(k.at[i] - k.at[i - 1], k.typewriter->typingSpeed, 0.011) << "one wait before " << k.shown[i];
    }
}

TEST(TypewriterEffect, AWordThatWouldOverflowStartsANewLine) {
    // Room for the first two words (measured with the blank the buffer carries
    // after each word and the one before the next), not for the third.
    float room = Text::measure("aaaa  bbbb", TypeKit::kFontSize, false) + 1;
    TypeKit k("aaaa bbbb cccc", room);
    k.TypeOut();
    EXPECT_EQ(k.label->text, "aaaa bbbb \ncccc");
}

TEST(TypewriterEffect, ATapShowsTheTextAsWrittenAndEndsTheTyping) {
    float room = Text::measure("aaaa  bbbb", TypeKit::kFontSize, false) + 1;
    TypeKit k("aaaa bbbb cccc dddd", room);
    k.StepSeconds(1.3);
    ASSERT_TRUE(k.typewriter->IsTyping());
    ASSERT_NE(k.label->text.find('\n'), std::string::npos) << "a line already broken";
    k.Tap();
    EXPECT_FALSE(k.typewriter->IsTyping());
    EXPECT_EQ(k.label->text, "aaaa bbbb cccc dddd");
    EXPECT_EQ(k.finished, 1);
    k.StepSeconds(2);
    EXPECT_EQ(k.label->text, "aaaa bbbb cccc dddd") << "nothing types on";
    EXPECT_EQ(k.finished, 1);
}

TEST(TypewriterEffect, WithoutALabelLogsAndTypesNothing) {
    MenuKit k;
    TypewriterEffect* typewriter = nullptr;
    k.Load([&](World& w) { typewriter = &w.CreateObject("Bubble").AddComponent<TypewriterEffect>(); });
    k.Step(3);
    EXPECT_EQ(k.Logged("TextMeshPro component not assigned.", LogLevel::Error), 1);
    EXPECT_FALSE(typewriter->IsTyping());
}

}  // namespace td::test
