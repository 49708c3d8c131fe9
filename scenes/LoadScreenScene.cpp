#include "scenes/LoadScreenScene.h"

#include "match/PlayerColors.h"
#include "menu/LoadFade.h"
#include "menu/LoadScreenOverlay.h"
#include "menu/MenuSceneManager.h"
#include "menu/SceneHandOver.h"
#include "menu/ScenePreloader.h"
#include "menu/TipText.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKit.h"

#include <algorithm>
#include <string>

namespace td {

namespace {

// Above every menu canvas and its fade panel.
constexpr int kLoadScreenSortOrder = 100;

constexpr Color kPanelColor{0.035f, 0.01f, 0.09f, 1};
constexpr Color kGlowColor{0.08f, 0.03f, 0.17f, 1};
constexpr Color kTrackColor{0.12f, 0.08f, 0.22f, 1};
constexpr Color kTipColor{0.85f, 0.85f, 0.95f, 1};

// How long the screen is meant to stay, in unscaled seconds: the minimum stay and
// the fade back of the menu's hand-over under way, or the stinger's length.
float StaySeconds(World& world) {
    auto* manager = dynamic_cast<MenuSceneManager*>(SceneHandOver::Of(world).runner.get());
    float seconds = manager ? manager->minimumLoadScreenDuration + manager->fadeOutDuration : ScenePreloader::kStingerSeconds;
    return std::max(seconds, 0.1f);
}

// Fills the bar over the time the screen is meant to stay, and counts dots after
// "LOADING". Unscaled time: the screen moves whatever the time scale.
class LoadingBar : public Component {
public:
    // Grows from the track's left end, rounded at both ends.
    Ref<RectTransform> fill;
    float fullWidth = 0;
    Ref<Text> caption;

    void Start() override { shownAt_ = Time().unscaledTime; }
    void Update() override {
        float elapsed = static_cast<float>(Time().unscaledTime - shownAt_);
        float share = std::clamp(elapsed / StaySeconds(world()), 0.0f, 1.0f);
        // Eases out: quick at first, settling as it nears the end.
        if (RectTransform* f = fill.get()) f->sizeDelta.x = std::max(f->sizeDelta.y, fullWidth * (1 - (1 - share) * (1 - share)));
        size_t dots = static_cast<size_t>(elapsed * 2) % 4;
        if (Text* c = caption.get(); c && dots != dots_) c->text = std::string("LOADING") + std::string(dots, '.');
        dots_ = dots;
    }

private:
    double shownAt_ = 0;
    size_t dots_ = 0;
};

// One player's thumb: a glowing disc with rings, as a thumb print reads.
void AddThumb(World& world, GameObject& parent, const std::string& name, Vec2 offset, Color color) {
    GameObject& thumb = kit::AddUiObject(world, parent, name, kit::Anchor{.size = {230, 230}, .offset = offset});
    kit::AddImage(thumb, {.color = kit::Dim(color, 0.35f), .shape = ImageShape::Circle, .takesTouches = false});
    for (float inset : {18.0f, 48.0f, 78.0f})
        kit::AddImage(kit::AddUiObject(world, thumb, name + " Ring " + std::to_string(static_cast<int>(inset)), kit::Fill::Inset(inset)),
                      {.color = color, .shape = ImageShape::Circle, .outline = 7, .takesTouches = false});
}

}  // namespace

// Everything sits in one block about the screen's centre, 1080 reference units
// tall at most: whole in a landscape window, centred on a tall phone.
void BuildLoadScreen(World& world) {
    GameObject& canvas = kit::AddCanvas(world, "Load Screen Canvas", {.sortOrder = kLoadScreenSortOrder});
    // The scene the player came from stays the one under this screen.
    canvas.AddComponent<LoadScreenOverlay>();
    // Takes every touch: nothing under the loading screen is pressed through it.
    kit::AddPanel(world, canvas, "Load Screen Panel", kit::Fill{}, {.color = kPanelColor});
    kit::AddPanel(world, canvas, "Load Screen Glow", kit::Anchor{.size = {700, 700}, .offset = {0, 130}},
                  {.color = kGlowColor, .shape = ImageShape::Circle, .takesTouches = false});

    // The mark: the two players' thumbs facing off, pulsing slowly.
    GameObject& mark = kit::AddUiObject(world, canvas, "Load Screen Mark", kit::Anchor{.size = {600, 260}, .offset = {0, 280}});
    AddThumb(world, mark, "Player One Thumb", {-140, 0}, PlayerColors::OnScreen(world, 1));
    AddThumb(world, mark, "Player Two Thumb", {140, 0}, PlayerColors::OnScreen(world, 2));
    kit::AddAnimator(mark, kit::PulseController(Vec3(1), 0.04f, 1.6f), true);

    kit::AddLabel(world, canvas, "Load Screen Title", kit::Anchor{.size = {1000, 170}, .offset = {0, 60}}, "THUMB DUEL",
                  {.size = 130, .color = kit::kNeonCyan, .bold = true});

    // The loading bar and its caption.
    constexpr float kBarWidth = 720, kBarY = -150;
    kit::AddPanel(world, canvas, "Loading Track", kit::Anchor{.size = {kBarWidth, 30}, .offset = {0, kBarY}},
                  {.color = kTrackColor, .shape = ImageShape::Rounded, .cornerRadius = 15, .takesTouches = false});
    Image& fill = kit::AddPanel(world, canvas, "Loading Fill", kit::Anchor{.size = {30, 30}, .offset = {-kBarWidth / 2, kBarY}, .pivot = {0, 0.5f}},
                                {.color = kit::kNeonCyan, .shape = ImageShape::Rounded, .cornerRadius = 15, .takesTouches = false});
    Text& caption = kit::AddLabel(world, canvas, "Loading Caption", kit::Anchor{.size = {kBarWidth, 70}, .offset = {0, kBarY + 60}},
                                  "LOADING", {.size = 40, .color = kTipColor, .bold = true});
    auto& bar = canvas.AddComponent<LoadingBar>();
    bar.fill = fill.GetComponent<RectTransform>();
    bar.fullWidth = kBarWidth;
    bar.caption = &caption;

    // The tip line: a tip fades in and out; when none is drawn this line stays.
    GameObject& tipLine = kit::AddUiObject(world, canvas, "Tip Line", kit::Anchor{.size = {900, 150}, .offset = {0, -320}});
    auto& group = tipLine.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    Text& tipText = kit::AddText(tipLine, "Swipe to step, tap to shoot, hold to charge", {.size = 46, .color = kTipColor});
    tipText.wrap = true;
    auto& tip = tipLine.AddComponent<TipText>();
    tip.targetCanvasGroup = &group;
    tip.targetTextComponent = &tipText;

    // The curtain: opens as the screen arrives (the menu has just faded to black)
    // and closes again over the last second, as the target comes in.
    Image& curtain = kit::AddPanel(world, canvas, "Load Screen Curtain", kit::Fill{}, {.color = Color(0, 0, 0, 1), .takesTouches = false});
    auto& fade = canvas.AddComponent<LoadFade>();
    fade.fadePanel = &curtain;
    fade.delayBeforeFadeOut = 0;
    fade.fadeDuration = 1;
    fade.delayBeforeFadeIn = std::max(0.0f, StaySeconds(world) - 2 * fade.fadeDuration);
}

}  // namespace td
