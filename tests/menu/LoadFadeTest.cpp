// The loading screen's curtain: waits, opens, stays open, closes, keeping its
// colour, on unscaled time.
#include "menu/LoadFade.h"

#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "tests/menu/HandOverKit.h"

#include <algorithm>

namespace td::test {

// Takes the curtain through its whole cycle twice, at normal time scale and at zero, so a curtain
// tied to scaled time would stick in the second run. The expected opacity is worked out from the
// component's own fields and compared at six moments, near the phase changes and halfway through
// both fades.
TEST(LoadFade, OpensAfterItsDelayStaysOpenAndClosesKeepingItsColour) {
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        World world;
        world.log().echo = false;
        world.time().timeScale = scale;
        GameObject& go = world.CreateObject("Curtain");
        go.AddComponent<RectTransform>();
        Image& panel = go.AddComponent<Image>();
        panel.color = Color(0.2f, 0.1f, 0.4f, 1);
        auto& fade = go.AddComponent<LoadFade>();
        fade.fadePanel = &panel;
        // The opacity expected at a time after the first frame, from the fields.
        const float opens = fade.delayBeforeFadeOut, open = opens + fade.fadeDuration;
        const float closes = open + fade.delayBeforeFadeIn, closed = closes + fade.fadeDuration;
        auto expected = [&](float t) {
            if (t < opens) return 1.0f;
            if (t < open) return 1 - (t - opens) / fade.fadeDuration;
            if (t < closes) return 0.0f;
            // Halfway through closing this gives 0.5, and the minimum holds it at 1 afterwards.
            return std::min(1.0f, (t - closes) / fade.fadeDuration);
        };
        // The curtain's clock begins with its first frame, so `start` is read after it.
        world.Step(kHandOverDt);
        double start = world.time().unscaledTime;
        // The times must ascend, since the world only steps forward.
        for (float t : {opens - 0.1f, opens + fade.fadeDuration / 2, open + 0.1f, closes - 0.1f, closes + fade.fadeDuration / 2, closed + 0.1f}) {
            while (world.time().unscaledTime - start < t) world.Step(kHandOverDt);
            EXPECT_NEAR(panel.color.a, expected(t), 0.03f) << "at " << t;
            // Alpha is replaced by 1 on purpose, leaving only red, green and blue to compare.
            EXPECT_EQ(Color(panel.color.r, panel.color.g, panel.color.b, 1), Color(0.2f, 0.1f, 0.4f, 1));
        }
        EXPECT_EQ(fade.originalColor(), Color(0.2f, 0.1f, 0.4f, 1));
    }
}

}  // namespace td::test
