/*
 * Builds the reward window and a small scene to try it in. BuildShopModal creates the frame, box,
 * label and close button, then wires their components together and returns Refs to the main ones.
 * The box moves through two pose functions, Opening and then Idle, which set its RectTransform
 * from the elapsed time alone, and two timed events fire during Opening for the sparks and the
 * label. The test scene makes its swiper first, because the modal's controller is given it, and
 * its shop button opens the modal by activating the object.
 */
#include "scenes/ShopModal.h"

#include "menu/BounceAnimation.h"
#include "menu/BoxAnimationTrigger.h"
#include "menu/ButtonPulse.h"
#include "menu/ChestGlow.h"
#include "menu/EndlessScroll.h"
#include "menu/ShopModalController.h"
#include "menu/ShopModalState.h"
#include "menu/SwipeManager.h"
#include "menu/URLOpener.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKitAnimation.h"
#include "scenes/SceneKitLooks.h"
#include "scenes/SceneKitUi.h"

#include <cmath>

namespace td {

namespace {
constexpr Color kWindowColor{0.06f, 0.05f, 0.12f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.25f, 1};
constexpr Color kSpark{1.0f, 0.9f, 0.5f, 1};
// The box's opening: it drops in and settles (seconds), then bobs.
constexpr float kOpeningSeconds = 1.2f;
// Both event times lie after the landing at 0.45 s and before the opening's end at 1.2 s, so
// nothing bursts or appears while the box is still in the air.
constexpr float kSparksAt = 0.6f;
constexpr float kLabelAt = 0.75f;

// The box falls from above the window, lands with a squash and settles; then it bobs.
kit::ControllerPtr BoxController(Vec2 rest) {
    // The pose depends only on the time in the state, never on the previous frame, so uneven frame
    // times don't change the path.
    auto opening = [rest](GameObject& box, float seconds, float) {
        auto* rt = box.GetComponent<RectTransform>();
        if (!rt) return;
        float fall = std::min(1.0f, seconds / 0.45f);
        // Squaring the progress makes the box speed up as it falls: at 0.225 s it is half way in
        // time but still 525 of the 700 units up.
        float drop = (1 - fall * fall) * 700;
        // A damped wobble that starts at the landing: 0.18 makes the box about 1.18 wide and 0.82
        // high, then it swings back and fades. By 1.2 s the decay factor is about 0.011, leaving a
        // squash near 0.001, so the change to Idle's plain scale doesn't show.
        float squash = seconds > 0.45f ? 0.18f * std::exp(-(seconds - 0.45f) * 6) * std::cos((seconds - 0.45f) * 18) : 0;
        rt->anchoredPosition = rest + Vec2(0, drop);
        rt->scale = {1 + squash, 1 - squash};
    };
    auto idle = [rest](GameObject& box, float seconds, float) {
        if (auto* rt = box.GetComponent<RectTransform>()) {
            // The sine starts at zero, where Opening left the box, and its 2.4 s period equals the
            // state's loop length. Change one without the other and the bob jumps at each loop.
            rt->anchoredPosition = rest + Vec2(0, 12 * std::sin(seconds * kit::kTau / 2.4f));
            rt->scale = Vec2(1);
        }
    };
    // Opening leads to Idle through its next field. Both events belong to Opening, so the looping
    // Idle doesn't fire them again.
    return kit::MakeController("Opening",
                               {{.name = "Opening", .length = kOpeningSeconds, .next = "Idle", .pose = opening},
                                {.name = "Idle", .length = 2.4f, .loop = true, .pose = idle}},
                               {}, {{"Opening", kSparksAt, "TriggerEffects"}, {"Opening", kLabelAt, "FadeInText"}});
}

// Adds a particle system on a small child object of the parent. It doesn't play on awake, so it
// stays quiet until a component holding its pointer plays it. The returned reference belongs to
// that child object and must not outlive it.
ParticleSystem& AddSparks(World& world, GameObject& parent, std::string name, Color color, int burst, float duration) {
    GameObject& go = kit::AddUiObject(world, parent, std::move(name), kit::Anchor{.size = {10, 10}});
    auto& sparks = go.AddComponent<ParticleSystem>();
    sparks.playOnAwake = false;
    sparks.startColor = color;
    sparks.burstCount = burst;
    sparks.duration = duration;
    sparks.startSpeed = 3;
    sparks.lifetime = 0.8f;
    return sparks;
}
}  // namespace

// Wires the window in dependency order: the label and sparks exist before the trigger that points
// at them, and the end button before the controller. The swiper may be left null in the options,
// as it is by default.
ShopModalParts BuildShopModal(World& world, GameObject& canvas, const ShopModalOptions& options) {
    ShopModalParts parts;
    GameObject& modal = kit::AddUiObject(world, canvas, "Shop Modal", kit::Fill::Inset(90));
    kit::AddImage(modal, {.color = kWindowColor, .shape = ImageShape::Rounded, .cornerRadius = 48});
    // The radius of 54 is the window's 48 plus the outset of 6, which keeps the border's corners
    // concentric with the window's.
    kit::AddEdge(world, modal, {.color = kGold, .outset = 6, .cornerRadius = 54, .thickness = 6});
    modal.AddComponent<CanvasGroup>();
    kit::AddLabel(world, modal, "Shop Title", kit::Anchor{.at = {0.5f, 1}, .size = {800, 140}, .offset = {0, -130}}, "REWARD BOX",
                  {.size = 84, .color = kGold, .bold = true});

    // Shared by the layout and the animation. The poses overwrite anchoredPosition outright, so
    // moving the box means changing this value, not the anchor alone.
    const Vec2 rest{0, 80};
    GameObject& box = kit::AddUiObject(world, modal, "Reward Box", kit::Anchor{.size = {420, 360}, .offset = rest});
    // The chest fills the box as its child, so it falls, squashes and bobs with it, while the box
    // itself carries the animator.
    GameObject& chest = kit::AddUiObject(world, box, "Chest", kit::Fill{});
    kit::AddImage(chest, {.color = kGold, .shape = ImageShape::Rounded, .cornerRadius = 40});
    // The lid line and the lock take no touches, so a tap on them reaches the chest behind, which
    // holds the ChestGlow.
    kit::AddPanel(world, chest, "Chest Lid Line", kit::Anchor{.at = {0.5f, 0.62f}, .size = {420, 18}},
                  {.color = kit::Dim(kGold, 0.45f), .takesTouches = false});
    kit::AddPanel(world, chest, "Chest Lock", kit::Anchor{.at = {0.5f, 0.62f}, .size = {70, 90}},
                  {.color = kit::Dim(kGold, 0.3f), .shape = ImageShape::Rounded, .cornerRadius = 14, .takesTouches = false});
    auto& glow = chest.AddComponent<ChestGlow>();
    glow.glowEffect = &AddSparks(world, chest, "Chest Glow", kGold, 24, 1.0f);

    // A child of the window and not of the box, so the text keeps its place and shape while the
    // box drops and squashes.
    Text& label = kit::AddLabel(world, modal, "Box Label", kit::Anchor{.size = {900, 110}, .offset = {0, -230}}, options.boxText,
                                {.size = 64, .color = Color::White(), .bold = true});
    auto& trigger = box.AddComponent<BoxAnimationTrigger>();
    trigger.uiText = &label;
    trigger.particleSystems = {&AddSparks(world, box, "Box Sparks", kSpark, 40, 0.5f),
                               &AddSparks(world, box, "Box Confetti", kit::kNeonCyan, 30, 0.5f)};
    Animator& animator = kit::AddAnimator(box, BoxController(rest), true);
    // The same modal is opened again by reactivating it, so the animator rebinds on each enable to
    // let the drop play from the start.
    animator.rebindOnEnable = true;
    // This has to match the name of the opening state in BoxController.
    box.AddComponent<ShopModalState>().stateName = "Opening";

    // Low in the window, clear of the label under the box even in a landscape window.
    Button& end = kit::AddButton(world, modal, "Shop End Button", kit::Anchor{.at = {0.5f, 0}, .size = {460, 120}, .offset = {0, 100}},
                                 "CLOSE", {.back = {.color = kit::Dim(kGold, 0.35f), .shape = ImageShape::Rounded, .cornerRadius = 40},
                                           .edge = kit::EdgeStyle{.color = kGold, .cornerRadius = 44},
                                           .caption = {.size = 56, .color = kGold, .bold = true}});
    end.cancel = true;
    // Hidden at first; the controller below receives the button so that it can bring it up later.
    end.gameObject().SetActive(false);

    auto& controller = modal.AddComponent<ShopModalController>();
    controller.endButton = &end;
    controller.otherScript = options.swiper;
    // Opening overshoots a little and settles; closing eases straight down.
    controller.growHorizontalCurve = AnimationCurve({{0, 0, 0, 2.2f}, {0.7f, 1.06f, 0, 0}, {1, 1, 0, 0}});
    // Each key is time, value, then the slopes in and out. Width peaks at 1.06 at time 0.7 and
    // height at 1.08 at 0.75, so the two swell slightly out of step. Both end level at exactly 1,
    // the window's true size.
    controller.growVerticalCurve = AnimationCurve({{0, 0, 0, 1.6f}, {0.75f, 1.08f, 0, 0}, {1, 1, 0, 0}});
    controller.shrinkHorizontalCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    controller.shrinkVerticalCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Comes last, once the controller has its button, swiper and curves.
    modal.SetActive(options.open);

    parts.modal = &modal;
    parts.controller = &controller;
    parts.endButton = &end;
    parts.chest = &chest;
    parts.label = &label;
    return parts;
}

void BuildShopModalTestScene(World& world) {
    GameObject& canvas = kit::AddCanvas(world, "Shop Test Canvas");
    Image& back = kit::AddPanel(world, canvas, "Endless Background", kit::Fill{}, {.color = Color(0.10f, 0.08f, 0.22f, 1), .takesTouches = false});
    auto pattern = MakeMaterial("Shop Pattern", Color(0.55f, 0.45f, 1.0f, 1), ShaderKind::Unlit);
    pattern->mainTexture = "diamonds";
    back.material = pattern;
    auto& scroll = back.gameObject().AddComponent<EndlessScroll>();
    scroll.angle = 30;
    scroll.imageSize = {2160, 3840};
    scroll.scrollSpeed = {0.05f, 0};

    GameObject& pages = kit::AddUiObject(world, canvas, "Pages", kit::Fill{});
    // Invisible, but it gives touches a surface across the whole area, so a swipe can begin on an
    // empty part of a page.
    kit::AddImage(pages, {.color = Color(0, 0, 0, 0)});
    GameObject& pageA = kit::AddUiObject(world, pages, "Page A", kit::Fill{});
    kit::AddLabel(world, pageA, "Page A Title", kit::Anchor{.at = {0.5f, 0.8f}, .size = {900, 160}}, "LOADOUT",
                  {.size = 96, .color = kit::kNeonCyan, .bold = true});
    GameObject& pageB = kit::AddUiObject(world, pages, "Page B", kit::Fill{});
    kit::AddLabel(world, pageB, "Page B Title", kit::Anchor{.at = {0.5f, 0.8f}, .size = {900, 160}}, "NEWS",
                  {.size = 96, .color = kGold, .bold = true});
    kit::ButtonStyle linkStyle{.back = {.color = Color(0.1f, 0.3f, 0.35f, 1), .shape = ImageShape::Rounded, .cornerRadius = 40},
                               .caption = {.size = 52, .color = kit::kNeonCyan}};
    Button& link = kit::AddButton(world, pageB, "News Link", kit::Anchor{.size = {600, 140}}, "OPEN THE NEWS PAGE", linkStyle);
    auto& opener = link.gameObject().AddComponent<URLOpener>();
    opener.urlToOpen = "https://thumbduel.example/news";
    // Capturing the opener by reference holds because it sits on the same object as the button
    // whose click calls it.
    link.onClick.AddListener(opener, [&opener] { opener.OpenURL(); });

    // Placed on the canvas beside the pages, so it isn't carried along when they slide.
    GameObject& dot = kit::AddUiObject(world, canvas, "Page Indicator", kit::Anchor{.at = {0.5f, 0.08f}, .size = {48, 48}});
    kit::AddImage(dot, {.color = Color::White(), .shape = ImageShape::Circle});
    auto& swiper = pages.AddComponent<SwipeManager>();
    swiper.PanelA = pageA.GetComponent<RectTransform>();
    swiper.PanelB = pageB.GetComponent<RectTransform>();
    swiper.circleIndicator = dot.GetComponent<RectTransform>();

    Button& shop = kit::AddButton(world, pageA, "Shop Button", kit::Anchor{.size = {520, 160}}, "SHOP",
                                  {.back = {.color = kit::Dim(kGold, 0.4f), .shape = ImageShape::Rounded, .cornerRadius = 48},
                                   .caption = {.size = 68, .color = kGold, .bold = true}});
    shop.gameObject().AddComponent<BounceAnimation>();
    // As a child of the button, the glow follows its bounce. The negative inset pushes it 10 units
    // past each edge, and it takes no touches so that clicks still reach the button.
    GameObject& hint = kit::AddUiObject(world, shop.gameObject(), "Shop Button Glow", kit::Fill::Inset(-10));
    kit::AddImage(hint, {.color = kit::Dim(kGold, 1, 0.35f), .shape = ImageShape::Rounded, .cornerRadius = 56, .outline = 8, .takesTouches = false});
    auto& pulse = hint.AddComponent<ButtonPulse>();
    pulse.canvasGroup = &hint.AddComponent<CanvasGroup>();

    ShopModalParts parts = BuildShopModal(world, canvas, {.swiper = &swiper});
    // The listener outlives this function's local parts, so it captures its own Ref by value. The
    // check makes a click do nothing once the modal is gone.
    Ref<GameObject> modal = parts.modal;
    shop.onClick.AddListener(shop, [modal] {
        if (modal) modal->SetActive(true);
    });
    // Started only after the pulse has been given its canvas group.
    pulse.StartPulsing();
}

}  // namespace td
