// The loading screen's tip: about one run in four shows none and leaves the label
// as the scene set it; otherwise one of the tips fades in after the delay, stays
// and fades out. A missing group or label is reported.
#include "menu/TipText.h"

#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "tests/menu/HandOverKit.h"

#include <algorithm>

namespace td::test {

namespace {

struct Tip {
    World world;
    Ref<TipText> tip;
    Ref<CanvasGroup> group;
    Ref<Text> label;
    explicit Tip(uint64_t seed, bool complete = true) : world(seed) {
        world.log().echo = false;
        GameObject& go = world.CreateObject("Tip");
        go.AddComponent<RectTransform>();
        group = &go.AddComponent<CanvasGroup>();
        label = &go.AddComponent<Text>();
        label->text = "As the scene set it";
        tip = &go.AddComponent<TipText>();
        tip->targetCanvasGroup = group;
        if (complete) tip->targetTextComponent = label;
        world.Step(kHandOverDt);
    }
    void StepReal(double seconds) {
        double until = world.time().unscaledTime + seconds;
        while (world.time().unscaledTime < until) world.Step(kHandOverDt);
    }
};

}  // namespace

TEST(TipText, ShowsARandomTipInAboutThreeRunsOfFour) {
    constexpr int kRuns = 200;
    int shown = 0;
    for (uint64_t seed = 1; seed <= kRuns; ++seed) {
        Tip k(seed);
        if (k.tip->initialDelay() == 0) {
            EXPECT_EQ(k.group->alpha, 1.0f);
            k.StepReal(8);
            EXPECT_EQ(k.label->text, "As the scene set it");
            EXPECT_EQ(k.group->alpha, 1.0f);
            continue;
        }
        ++shown;
        EXPECT_EQ(k.tip->initialDelay(), k.tip->delayBeforeFadeIn);
        EXPECT_EQ(k.group->alpha, 0.0f);
        k.StepReal(k.tip->delayBeforeFadeIn + k.tip->fadeInDuration / 2);
        const auto& options = k.tip->textOptions;
        EXPECT_NE(std::find(options.begin(), options.end(), k.label->text), options.end()) << k.label->text;
        EXPECT_NEAR(k.group->alpha, 0.5f, 0.05f);
        k.StepReal(k.tip->fadeInDuration / 2 + k.tip->visibleDuration / 2);
        EXPECT_EQ(k.group->alpha, 1.0f);
        k.StepReal(k.tip->visibleDuration / 2 + k.tip->fadeOutDuration + 0.1);
        EXPECT_EQ(k.group->alpha, 0.0f);
    }
    // One in four shows none: well inside three standard deviations of 200 draws.
    EXPECT_GT(shown, kRuns * 3 / 4 - 20);
    EXPECT_LT(shown, kRuns * 3 / 4 + 20);
}

TEST(TipText, AMissingLabelIsReportedAndNothingFades) {
    Tip k(1, false);
    EXPECT_TRUE(k.world.log().Has("Target CanvasGroup or TextComponent not assigned.", LogLevel::Error));
    k.StepReal(3);
    EXPECT_EQ(k.group->alpha, 1.0f);
}

}  // namespace td::test
