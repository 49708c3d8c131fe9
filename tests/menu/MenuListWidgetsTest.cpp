// The widgets that follow a list: back-to-top, the dimming back button and the
// scrollbar that shows only while the list moves.
#include "menu/BackButtonFade.h"
#include "menu/BackToTop.h"
#include "menu/ScrollbarFader.h"
#include "platform/ui/Scrollbar.h"
#include "tests/menu/WidgetKit.h"

namespace td::test {

namespace {
Button& AddButtonTo(World& w, GameObject& parent, const std::string& name) {
    GameObject& go = MenuKit::AddUi(w, name, parent, {200, 100});
    go.GetComponent<RectTransform>()->anchoredPosition = {0, 800};
    go.AddComponent<Image>();
    return go.AddComponent<Button>();
}
}  // namespace

TEST(BackToTop, GlidesToTheTopAndStopsForGoodWhenTheUserDrags) {
    WidgetKit kit;
    Ref<BackToTop> back;
    kit.LoadList([&](World& w, ScrollView& sv) {
        auto& b = w.CreateObject("Back To Top").AddComponent<BackToTop>();
        b.scrollView = &sv;
        b.yourButton = &AddButtonTo(w, kit.Object("Canvas"), "Top Button");
        back = &b;
    });
    kit.list->SetVerticalNormalizedPosition(0);
    kit.StepSeconds(Button::kFreshSeconds);
    kit.Tap({540, 960 + 800});
    ASSERT_TRUE(back->scrollToTop);
    // Each frame closes frame time x speed of what is left.
    float before = kit.Position();
    kit.Step();
    EXPECT_NEAR(kit.Position(), before + (1 - before) * static_cast<float>(kit.dt) * back->scrollSpeed, 1e-4);
    kit.StepSeconds(1);
    float glided = kit.Position();
    EXPECT_GT(glided, 0.3f);
    // The user takes the list: the glide stops and does not come back.
    kit.DragList(-200, 10, false);
    EXPECT_TRUE(back->isUserScrolling);
    EXPECT_FALSE(back->scrollToTop);
    kit.Release(kit.ScreenCentre() + Vec2(0, -200));
    kit.list->StopMovement();
    float left = kit.Position();
    kit.StepSeconds(1);
    EXPECT_NEAR(kit.Position(), left, 1e-4);
    EXPECT_FALSE(back->scrollToTop);
    // Pressed again, it glides again.
    kit.Tap({540, 960 + 800});
    kit.StepSeconds(1);
    EXPECT_GT(kit.Position(), left + 0.1f);
}

TEST(BackButtonFade, DimsWhileTheListIsScrolledAndBrightensAtTheTop) {
    WidgetKit kit;
    Ref<BackButtonFade> fade;
    kit.LoadList([&](World& w, ScrollView& sv) {
        Button& b = AddButtonTo(w, kit.Object("Canvas"), "Back Button");
        auto& f = b.gameObject().AddComponent<BackButtonFade>();
        f.scrollRect = &sv;
        f.buttonCanvasGroup = &b.gameObject().AddComponent<CanvasGroup>();
        f.buttonCanvasGroup->alpha = 0.2f;
        fade = &f;
    });
    CanvasGroup& group = *fade->buttonCanvasGroup;
    kit.StepSeconds(0.1);
    EXPECT_TRUE(fade->initialSetupComplete);
    EXPECT_EQ(group.alpha, fade->fadeInAlpha);
    struct Case {
        float position;
        float alpha;  // after a fade's time
    };
    // The middle dims; the very bottom keeps what it had; the top brightens.
    for (Case c : {Case{0.5f, fade->fadeOutAlpha}, Case{0.02f, fade->fadeOutAlpha}, Case{1, fade->fadeInAlpha}, Case{0.02f, fade->fadeInAlpha}}) {
        kit.list->SetVerticalNormalizedPosition(c.position);
        kit.StepSeconds(fade->fadeDuration + 0.1);
        EXPECT_EQ(group.alpha, c.alpha) << c.position;
        EXPECT_FALSE(fade->isFading);
    }
}

TEST(ScrollbarFader, ShowsTheBarOnceTheListMovesAndHidesItWhenItRests) {
    WidgetKit kit;
    Ref<ScrollbarFader> fader;
    Ref<Scrollbar> bar;
    kit.LoadList([&](World& w, ScrollView& sv) {
        GameObject& track = MenuKit::AddUi(w, "Scrollbar", sv.gameObject(), {20, 600});
        auto& b = track.AddComponent<Scrollbar>();
        GameObject& handle = MenuKit::AddUi(w, "Handle", track, Vec2(0));
        handle.AddComponent<Image>();
        b.handleRect = handle.GetComponent<RectTransform>();
        sv.verticalScrollbar = &b;
        auto& f = sv.gameObject().AddComponent<ScrollbarFader>();
        f.scrollbar = &b;
        fader = &f;
        bar = &b;
    });
    EXPECT_FALSE(bar->gameObject().activeSelf());
    // A flick: the list coasts, the bar fades in and then shows.
    kit.DragList(400, 4);
    EXPECT_TRUE(fader->isScrolling);
    kit.StepSeconds(fader->fadeDuration + kit.dt);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_EQ(bar->GetComponent<CanvasGroup>()->alpha, 1);
    // The handle follows the list: a third of the track long, placed by the position.
    EXPECT_NEAR(bar->size, 600.0f / 1800.0f, 1e-4);
    EXPECT_NEAR(bar->value(), kit.Position(), 1e-4);
    RectTransform& handle = *bar->handleRect;
    EXPECT_NEAR(handle.anchorMax.y - handle.anchorMin.y, bar->size, 1e-4);
    EXPECT_NEAR(handle.anchorMin.y, (1 - bar->size) * bar->value(), 1e-4);
    // At rest for the visible time and a fade: hidden again.
    kit.list->StopMovement();
    kit.StepSeconds(fader->visibleDuration + fader->fadeDuration + 2 * kit.dt);
    EXPECT_FALSE(fader->isScrolling);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    EXPECT_EQ(bar->GetComponent<CanvasGroup>()->alpha, 0);
}

}  // namespace td::test
