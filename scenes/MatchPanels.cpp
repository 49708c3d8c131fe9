#include "scenes/MatchPanels.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

#include <cmath>
#include <memory>
#include <string>

namespace td {

namespace {

// Screen spots of the thumbs (fractions, y from the bottom): where the desktop's
// keyboard and pad gestures land, so every pad can be reached without a touch screen.
constexpr Vec2 kRightThumbP1{0.75f, 0.25f}, kRightThumbP2{0.75f, 0.75f};
constexpr Vec2 kLeftThumbP1{0.25f, 0.25f}, kLeftThumbP2{0.25f, 0.75f};
// Centres of the two halves.
constexpr Vec2 kHalfP1{0.5f, 0.25f}, kHalfP2{0.5f, 0.75f};

constexpr Color kPanelDim{0.01f, 0.01f, 0.04f, 0.55f};
constexpr Color kCardBack{0.03f, 0.03f, 0.09f, 0.88f};
constexpr Color kCardEdge{0.12f, 0.99f, 0.99f, 1};
constexpr Color kPadRed{1, 0.45f, 0.45f, 1};
constexpr Color kPadBlue{0.45f, 0.55f, 1, 1};

// How far off screen a card waits (reference pixels): beyond the longest side.
constexpr float kCardOffscreen = 2600;
constexpr float kCardSlideSeconds = 0.35f;

GameObject& MakeCanvas(World& world, const char* name, int sortOrder) {
    GameObject& go = world.CreateObject(name);
    auto& canvas = go.AddComponent<Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortOrder = sortOrder;
    return go;
}

RectTransform& Place(GameObject& go, Vec2 anchor, Vec2 size, Vec2 offset = Vec2(0), float rotation = 0) {
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = size;
    rt.anchoredPosition = offset;
    rt.rotation = rotation;
    return rt;
}

GameObject& MakeFullScreen(World& world, const char* name, Transform& parent, float rotation = 0) {
    GameObject& go = world.CreateObject(name, &parent);
    go.AddComponent<RectTransform>().Stretch();
    go.GetComponent<RectTransform>()->rotation = rotation;
    return go;
}

Text& MakeLabel(World& world, const char* name, Transform& parent, Vec2 anchor, Vec2 size, std::string text, float fontSize,
                float rotation = 0, Color color = Color::White(), bool bold = false) {
    GameObject& go = world.CreateObject(name, &parent);
    Place(go, anchor, size, Vec2(0), rotation);
    auto& label = go.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    label.bold = bold;
    return label;
}

Image& MakeImage(World& world, const char* name, Transform& parent, Vec2 anchor, Vec2 size, Color color,
                 ImageShape shape = ImageShape::Rounded, float rotation = 0) {
    GameObject& go = world.CreateObject(name, &parent);
    Place(go, anchor, size, Vec2(0), rotation);
    auto& image = go.AddComponent<Image>();
    image.color = color;
    image.shape = shape;
    image.cornerRadius = 28;
    return image;
}

// A child label filling its parent (text on a pad, a card or a button).
Text& MakeInnerLabel(World& world, const char* name, GameObject& parent, std::string text, float fontSize, bool bold) {
    GameObject& go = world.CreateObject(name, &parent.transform);
    go.AddComponent<RectTransform>().Stretch(16, 8, 16, 8);
    auto& label = go.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.bold = bold;
    return label;
}

// A glowing rounded outline around `owner`, `outset` reference pixels outside it.
void AddGlowingEdge(World& world, GameObject& owner, const char* name, float outset, float radius, float thickness) {
    GameObject& edge = world.CreateObject(std::string(name) + " Edge", &owner.transform);
    edge.AddComponent<RectTransform>().Stretch(-outset, -outset, -outset, -outset);
    auto& image = edge.AddComponent<Image>();
    image.color = kCardEdge;
    image.shape = ImageShape::Rounded;
    image.cornerRadius = radius;
    image.outline = thickness;
    image.raycastTarget = false;
}

// "MoveIn" slides the card from off screen to its place, "MoveOut" on and away to
// the other side. `fromX` is where it comes from: each player's own left, so the
// second player's card (turned half a turn) comes from the screen's right.
std::shared_ptr<const AnimatorController> CardSlides(float fromX) {
    auto slide = [](float a, float b) {
        return [a, b](GameObject& card, float, float t) {
            if (auto* rt = card.GetComponent<RectTransform>()) {
                float eased = 1 - (1 - t) * (1 - t) * (1 - t);
                rt->anchoredPosition.x = a + (b - a) * eased;
            }
        };
    };
    auto hold = [](float x) {
        return [x](GameObject& card, float, float) {
            if (auto* rt = card.GetComponent<RectTransform>()) rt->anchoredPosition.x = x;
        };
    };
    auto c = std::make_shared<AnimatorController>();
    c->entry = "Hidden";
    c->states = {
        {"Hidden", 1, true, "", hold(fromX)},
        {"MoveIn", kCardSlideSeconds, false, "Shown", slide(fromX, 0)},
        {"Shown", 1, true, "", hold(0)},
        {"MoveOut", kCardSlideSeconds, false, "Hidden", slide(0, -fromX)},
    };
    c->transitions = {{"", "MoveIn", "MoveIn", "", true}, {"", "MoveOut", "MoveOut", "", true}};
    return c;
}

struct Card {
    Ref<Animator> animator;
    Ref<Text> text;
};

Card MakeCard(World& world, const char* name, const char* textName, Transform& parent, Vec2 anchor, float rotation,
              float fromX) {
    GameObject& go = world.CreateObject(name, &parent);
    Place(go, anchor, {860, 230}, {fromX, 0}, rotation);
    auto& back = go.AddComponent<Image>();
    back.color = kCardBack;
    back.shape = ImageShape::Rounded;
    back.cornerRadius = 40;
    back.raycastTarget = false;
    AddGlowingEdge(world, go, name, 6, 44, 6);
    Text& text = MakeInnerLabel(world, textName, go, "", 96, true);
    auto& animator = go.AddComponent<Animator>();
    animator.controller = CardSlides(fromX);
    // Cards keep their pace in the knock-out's slow motion.
    animator.unscaledTime = true;
    return {&animator, &text};
}

Image& MakePad(World& world, const char* name, Transform& parent, Vec2 spot, Color color, const char* caption,
               float rotation) {
    Image& pad = MakeImage(world, name, parent, spot, {280, 280}, color, ImageShape::Circle, rotation);
    // Not "P<N> Pad ...": only the pad itself carries that name.
    Text& label = MakeInnerLabel(world, (std::string("Caption of ") + name).c_str(), pad.gameObject(), caption, 56, true);
    label.color = Color(0.02f, 0.02f, 0.06f, 1);
    return pad;
}

Button& MakeButton(World& world, const char* name, Transform& parent, Vec2 offset, const char* caption) {
    GameObject& go = world.CreateObject(name, &parent);
    Place(go, {0.5f, 0.5f}, {330, 120}, offset);
    auto& image = go.AddComponent<Image>();
    image.color = Color(0.08f, 0.08f, 0.18f, 0.95f);
    image.shape = ImageShape::Rounded;
    image.cornerRadius = 36;
    AddGlowingEdge(world, go, name, 0, 36, 5);
    MakeInnerLabel(world, (std::string(name) + " Caption").c_str(), go, caption, 50, true);
    return go.AddComponent<Button>();
}

}  // namespace

MatchPanels BuildMatchPanels(World& world, bool againstComputer, GameObject* hudP1, GameObject* hudP2) {
    MatchPanels out;

    // Cards, winner panel and menu share one canvas above the HUDs.
    GameObject& matchCanvas = MakeCanvas(world, "Match Canvas", 20);
    Transform& root = matchCanvas.transform;
    if (!againstComputer) {
        // A HUD covers its player's half, turned for the second player: its top right
        // corner is beside the middle line at that player's right.
        auto clock = [&](const char* name, GameObject* hud, Vec2 anchor, Vec2 offset, float turn) {
            Transform& parent = hud ? hud->transform : root;
            Text& label = MakeLabel(world, name, parent, hud ? Vec2(1, 1) : anchor, {220, 110}, "-", 84, hud ? 0 : turn,
                                    Color::White(), true);
            label.GetComponent<RectTransform>()->anchoredPosition = hud ? Vec2(-130, -80) : offset;
            return &label;
        };
        out.clockP1 = clock("P1 Clock", hudP1, {1, 0.5f}, {-130, -80}, 0);
        out.clockP2 = clock("P2 Clock", hudP2, {0, 0.5f}, {130, 80}, 180);
    }

    Card p1 = MakeCard(world, "Round Card P1", "Round Card P1 Text", root, kHalfP1, 0, -kCardOffscreen);
    out.cardAnimatorP1 = p1.animator;
    out.cardTextP1 = p1.text;
    if (!againstComputer) {
        Card p2 = MakeCard(world, "Round Card P2", "Round Card P2 Text", root, kHalfP2, 180, kCardOffscreen);
        out.cardAnimatorP2 = p2.animator;
        out.cardTextP2 = p2.text;
    }

    // Winner panel: the winner's name flashing over the dance (turned by the dance).
    GameObject& winner = MakeFullScreen(world, "Winner Panel", root);
    auto& veil = winner.AddComponent<Image>();
    veil.color = Color(0, 0, 0, 0.18f);
    veil.raycastTarget = false;
    // The winner's name on a light badge (red and blue both read on it), near the top.
    GameObject& badge = world.CreateObject("Winner Badge", &winner.transform);
    Place(badge, {0.5f, 1}, {460, 250}, {0, -190});
    auto& plate = badge.AddComponent<Image>();
    plate.color = Color(0.92f, 0.95f, 1, 0.9f);
    plate.shape = ImageShape::Rounded;
    plate.cornerRadius = 60;
    plate.raycastTarget = false;
    out.winnerHeader = &MakeInnerLabel(world, "Winner Header", badge, "P1", 210, true);
    out.winnerHeader->color = Color(1, 0, 0, 1);
    Text& subtitle = MakeLabel(world, "Winner Subtitle", winner.transform, {0.5f, 1}, {900, 110}, "WINS THE DUEL!", 72, 0,
                               Color::White(), true);
    subtitle.GetComponent<RectTransform>()->anchoredPosition = {0, -370};
    winner.SetActive(false);
    out.winnerPanel = &winner;

    // End-of-match menu (turned by the dance for the second player).
    GameObject& menu = MakeFullScreen(world, "Match Menu", root);
    // A row along the reader's bottom edge, clear of the dancer in both orientations.
    GameObject& row = world.CreateObject("Match Menu Buttons", &menu.transform);
    Place(row, {0.5f, 0}, {1040, 130}, {0, 140});
    out.playAgainButton = &MakeButton(world, "Play Again Button", row.transform, {-350, 0}, "Play Again");
    out.mainMenuButton = &MakeButton(world, "Main Menu Button", row.transform, {0, 0}, "Main Menu");
    out.quitButton = &MakeButton(world, "Quit Button", row.transform, {350, 0}, "Quit");
    menu.SetActive(false);
    out.menuPanel = &menu;

    // Ready-up: both players touch their pad; the arena turns behind the panel.
    if (!againstComputer) {
        GameObject& canvas = MakeCanvas(world, "Ready Up Canvas", 30);
        out.readyUpCanvas = canvas.GetComponent<Canvas>();
        GameObject& panel = MakeFullScreen(world, "Ready Up Panel", canvas.transform);
        auto& dim = panel.AddComponent<Image>();
        dim.color = Color(0.01f, 0.01f, 0.04f, 0.35f);
        dim.raycastTarget = false;
        out.readyLabelP1 = &MakeLabel(world, "P1 Ready Label", panel.transform, {0.42f, 0.415f}, {700, 120}, "PLAYER 1", 96,
                                      0, Color(1, 0.35f, 0.35f, 1), true);
        out.readyTextP1 = &MakeLabel(world, "P1 Ready Text", panel.transform, {0.42f, 0.36f}, {700, 70},
                                     "Touch your pad when ready", 44);
        // The second player's pad sits at the screen's right too (where their keys land).
        out.readyLabelP2 = &MakeLabel(world, "P2 Ready Label", panel.transform, {0.42f, 0.585f}, {700, 120}, "PLAYER 2", 96,
                                      180, Color(0.4f, 0.5f, 1, 1), true);
        out.readyTextP2 = &MakeLabel(world, "P2 Ready Text", panel.transform, {0.42f, 0.64f}, {700, 70},
                                     "Touch your pad when ready", 44, 180);
        out.readyPadP1 = &MakePad(world, "P1 Pad Ready", panel.transform, kRightThumbP1, kPadRed, "READY", 0);
        out.readyPadP2 = &MakePad(world, "P2 Pad Ready", panel.transform, kRightThumbP2, kPadBlue, "READY", 180);
        out.readyUpPanel = &panel;
    }

    // Pause: each player's label and resume pad on their own half.
    GameObject& pauseCanvas = MakeCanvas(world, "Pause Canvas", 40);
    out.pauseCanvas = pauseCanvas.GetComponent<Canvas>();
    GameObject& pause = MakeFullScreen(world, "Pause Panel", pauseCanvas.transform);
    auto& pauseDim = pause.AddComponent<Image>();
    pauseDim.color = kPanelDim;
    pauseDim.raycastTarget = false;
    out.pauseTextP1 = &MakeLabel(world, "P1 Pause Label", pause.transform, {0.55f, 0.415f}, {700, 130}, "-Pause-", 110,
                                 0, Color::White(), true);
    MakeLabel(world, "P1 Resume Hint", pause.transform, {0.55f, 0.33f}, {700, 70},
              againstComputer ? "Touch your pad to play on" : "Both pads to play on", 44);
    out.resumePadP1 = &MakePad(world, "P1 Pad Resume", pause.transform, kLeftThumbP1, Color::White(), "PLAY", 0);
    if (!againstComputer) {
        out.pauseTextP2 = &MakeLabel(world, "P2 Pause Label", pause.transform, {0.55f, 0.585f}, {700, 130}, "-Pause-", 110,
                                     180, Color::White(), true);
        MakeLabel(world, "P2 Resume Hint", pause.transform, {0.55f, 0.67f}, {700, 70}, "Both pads to play on", 44, 180);
        out.resumePadP2 = &MakePad(world, "P2 Pad Resume", pause.transform, kLeftThumbP2, Color::White(), "PLAY", 180);
    }
    pause.SetActive(false);
    out.pausePanel = &pause;
    return out;
}

}  // namespace td
