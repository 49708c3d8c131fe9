#include "scenes/MatchPanels.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKit.h"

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
constexpr Color kPadRed{1, 0.45f, 0.45f, 1};
constexpr Color kPadBlue{0.45f, 0.55f, 1, 1};

// How far off screen a card waits (reference pixels): beyond the longest side.
constexpr float kCardOffscreen = 2600;
constexpr float kCardSlideSeconds = 0.35f;

// Text on a pad, a card or a button sits inside its edges.
constexpr kit::Fill kInnerText{.left = 16, .bottom = 8, .right = 16, .top = 8};

constexpr kit::TextStyle kHint{.size = 44};
constexpr kit::TextStyle kPauseTitle{.size = 110, .bold = true};
// See-through veils over the arena that let touches through to the pads.
constexpr kit::ImageStyle Veil(Color color) { return {.color = color, .takesTouches = false}; }

const kit::ButtonStyle kMenuButton{
    .back = {.color = Color(0.08f, 0.08f, 0.18f, 0.95f), .shape = ImageShape::Rounded, .cornerRadius = 36},
    .edge = kit::EdgeStyle{.color = kit::kNeonCyan, .cornerRadius = 36, .thickness = 5},
    .caption = {.size = 50, .bold = true},
    .captionInset = kInnerText,
};

// "MoveIn" slides the card from off screen to its place, "MoveOut" on and away to
// the other side. `fromX` is where it comes from: each player's own left, so the
// second player's card (turned half a turn) comes from the screen's right.
kit::ControllerPtr CardSlides(float fromX) {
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
    return kit::MakeController("Hidden",
                               {
                                   {.name = "Hidden", .length = 1, .loop = true, .pose = hold(fromX)},
                                   {.name = "MoveIn", .length = kCardSlideSeconds, .next = "Shown", .pose = slide(fromX, 0)},
                                   {.name = "Shown", .length = 1, .loop = true, .pose = hold(0)},
                                   {.name = "MoveOut", .length = kCardSlideSeconds, .next = "Hidden", .pose = slide(0, -fromX)},
                               },
                               {{.to = "MoveIn", .trigger = "MoveIn"}, {.to = "MoveOut", .trigger = "MoveOut"}});
}

struct Card {
    Ref<Animator> animator;
    Ref<Text> text;
};

Card MakeCard(World& world, const char* name, const char* textName, GameObject& parent, Vec2 anchor, float rotation, float fromX) {
    GameObject& go = kit::AddUiObject(world, parent, name, kit::Anchor{.at = anchor, .size = {860, 230}, .offset = {fromX, 0}, .rotation = rotation});
    kit::AddImage(go, {.color = kCardBack, .shape = ImageShape::Rounded, .cornerRadius = 40, .takesTouches = false});
    kit::AddEdge(world, go, {.color = kit::kNeonCyan, .outset = 6, .cornerRadius = 44, .thickness = 6});
    Text& text = kit::AddLabel(world, go, textName, kInnerText, "", {.size = 96, .bold = true});
    // Cards keep their pace in the knock-out's slow motion.
    Animator& animator = kit::AddAnimator(go, CardSlides(fromX), true);
    return {&animator, &text};
}

Image& MakePad(World& world, const std::string& name, GameObject& parent, Vec2 spot, Color color, const char* caption, float rotation) {
    Image& pad = kit::AddPanel(world, parent, name, kit::Anchor{.at = spot, .size = {280, 280}, .rotation = rotation},
                               {.color = color, .shape = ImageShape::Circle, .cornerRadius = 28});
    // Not "P<N> Pad ...": only the pad itself carries that name.
    kit::AddLabel(world, pad.gameObject(), "Caption of " + name, kInnerText, caption,
                  {.size = 56, .color = Color(0.02f, 0.02f, 0.06f, 1), .bold = true});
    return pad;
}

}  // namespace

MatchPanels BuildMatchPanels(World& world, bool againstComputer, GameObject* hudP1, GameObject* hudP2) {
    MatchPanels out;

    // Cards, winner panel and menu share one canvas above the HUDs.
    GameObject& matchCanvas = kit::AddCanvas(world, "Match Canvas", {.sortOrder = 20});
    if (!againstComputer) {
        // A HUD covers its player's half, turned for the second player: its top right
        // corner is beside the middle line at that player's right.
        auto clock = [&](const char* name, GameObject* hud, Vec2 anchor, Vec2 offset, float turn) {
            kit::Anchor place = hud ? kit::Anchor{.at = {1, 1}, .size = {220, 110}, .offset = {-130, -80}}
                                    : kit::Anchor{.at = anchor, .size = {220, 110}, .offset = offset, .rotation = turn};
            return &kit::AddLabel(world, hud ? *hud : matchCanvas, name, place, "-", {.size = 84, .bold = true});
        };
        out.clockP1 = clock("P1 Clock", hudP1, {1, 0.5f}, {-130, -80}, 0);
        out.clockP2 = clock("P2 Clock", hudP2, {0, 0.5f}, {130, 80}, 180);
    }

    Card p1 = MakeCard(world, "Round Card P1", "Round Card P1 Text", matchCanvas, kHalfP1, 0, -kCardOffscreen);
    out.cardAnimatorP1 = p1.animator;
    out.cardTextP1 = p1.text;
    if (!againstComputer) {
        Card p2 = MakeCard(world, "Round Card P2", "Round Card P2 Text", matchCanvas, kHalfP2, 180, kCardOffscreen);
        out.cardAnimatorP2 = p2.animator;
        out.cardTextP2 = p2.text;
    }

    // Winner panel: the winner's name flashing over the dance (turned by the dance).
    GameObject& winner = kit::AddPanel(world, matchCanvas, "Winner Panel", kit::Fill{}, Veil(Color(0, 0, 0, 0.18f))).gameObject();
    // The winner's name on a light badge (red and blue both read on it), near the top.
    GameObject& badge = kit::AddPanel(world, winner, "Winner Badge", kit::Anchor{.at = {0.5f, 1}, .size = {460, 250}, .offset = {0, -190}},
                                      {.color = Color(0.92f, 0.95f, 1, 0.9f), .shape = ImageShape::Rounded, .cornerRadius = 60, .takesTouches = false})
                            .gameObject();
    out.winnerHeader = &kit::AddLabel(world, badge, "Winner Header", kInnerText, "P1", {.size = 210, .color = Color(1, 0, 0, 1), .bold = true});
    kit::AddLabel(world, winner, "Winner Subtitle", kit::Anchor{.at = {0.5f, 1}, .size = {900, 110}, .offset = {0, -370}}, "WINS THE DUEL!",
                  {.size = 72, .bold = true});
    winner.SetActive(false);
    out.winnerPanel = &winner;

    // End-of-match menu (turned by the dance for the second player).
    GameObject& menu = kit::AddUiObject(world, matchCanvas, "Match Menu", kit::Fill{});
    // A row along the reader's bottom edge, clear of the dancer in both orientations.
    GameObject& row = kit::AddUiObject(world, menu, "Match Menu Buttons", kit::Anchor{.at = {0.5f, 0}, .size = {1040, 130}, .offset = {0, 140}});
    auto button = [&](const char* name, float x, const char* caption) {
        return &kit::AddButton(world, row, name, kit::Anchor{.size = {330, 120}, .offset = {x, 0}}, caption, kMenuButton);
    };
    out.playAgainButton = button("Play Again Button", -350, "Play Again");
    out.mainMenuButton = button("Main Menu Button", 0, "Main Menu");
    out.quitButton = button("Quit Button", 350, "Quit");
    kit::Prompt quit = kit::AddPrompt(world, menu, "Quit Prompt", {.question = "Quit Thumb Duel?", .yes = "Quit", .no = "Stay"});
    out.quitPrompt = quit.panel;
    out.quitYes = quit.yes;
    menu.SetActive(false);
    out.menuPanel = &menu;

    // Ready-up: both players touch their pad; the arena turns behind the panel.
    if (!againstComputer) {
        GameObject& canvas = kit::AddCanvas(world, "Ready Up Canvas", {.sortOrder = 30});
        out.readyUpCanvas = canvas.GetComponent<Canvas>();
        GameObject& panel = kit::AddPanel(world, canvas, "Ready Up Panel", kit::Fill{}, Veil(Color(0.01f, 0.01f, 0.04f, 0.35f))).gameObject();
        out.readyLabelP1 = &kit::AddLabel(world, panel, "P1 Ready Label", kit::Anchor{.at = {0.42f, 0.415f}, .size = {700, 120}}, "PLAYER 1",
                                          {.size = 96, .color = Color(1, 0.35f, 0.35f, 1), .bold = true});
        out.readyTextP1 = &kit::AddLabel(world, panel, "P1 Ready Text", kit::Anchor{.at = {0.42f, 0.36f}, .size = {700, 70}},
                                         "Touch your pad when ready", kHint);
        // The second player's pad sits at the screen's right too (where their keys land).
        out.readyLabelP2 = &kit::AddLabel(world, panel, "P2 Ready Label", kit::Anchor{.at = {0.42f, 0.585f}, .size = {700, 120}, .rotation = 180},
                                          "PLAYER 2", {.size = 96, .color = Color(0.4f, 0.5f, 1, 1), .bold = true});
        out.readyTextP2 = &kit::AddLabel(world, panel, "P2 Ready Text", kit::Anchor{.at = {0.42f, 0.64f}, .size = {700, 70}, .rotation = 180},
                                         "Touch your pad when ready", kHint);
        out.readyPadP1 = &MakePad(world, "P1 Pad Ready", panel, kRightThumbP1, kPadRed, "READY", 0);
        out.readyPadP2 = &MakePad(world, "P2 Pad Ready", panel, kRightThumbP2, kPadBlue, "READY", 180);
        out.readyUpPanel = &panel;
    }

    // Pause: each player's label and resume pad on their own half.
    GameObject& pauseCanvas = kit::AddCanvas(world, "Pause Canvas", {.sortOrder = 40});
    out.pauseCanvas = pauseCanvas.GetComponent<Canvas>();
    GameObject& pause = kit::AddPanel(world, pauseCanvas, "Pause Panel", kit::Fill{}, Veil(kPanelDim)).gameObject();
    out.pauseTextP1 = &kit::AddLabel(world, pause, "P1 Pause Label", kit::Anchor{.at = {0.55f, 0.415f}, .size = {700, 130}}, "-Pause-", kPauseTitle);
    kit::AddLabel(world, pause, "P1 Resume Hint", kit::Anchor{.at = {0.55f, 0.33f}, .size = {700, 70}},
                  againstComputer ? "Touch your pad to play on" : "Both pads to play on", kHint);
    out.resumePadP1 = &MakePad(world, "P1 Pad Resume", pause, kLeftThumbP1, Color::White(), "PLAY", 0);
    if (!againstComputer) {
        out.pauseTextP2 = &kit::AddLabel(world, pause, "P2 Pause Label", kit::Anchor{.at = {0.55f, 0.585f}, .size = {700, 130}, .rotation = 180},
                                         "-Pause-", kPauseTitle);
        kit::AddLabel(world, pause, "P2 Resume Hint", kit::Anchor{.at = {0.55f, 0.67f}, .size = {700, 70}, .rotation = 180}, "Both pads to play on",
                      kHint);
        out.resumePadP2 = &MakePad(world, "P2 Pad Resume", pause, kLeftThumbP2, Color::White(), "PLAY", 180);
    }
    // Back to the menus, along each player's own edge; it asks first, in that half.
    auto leave = [&](const char* player, float y, float rotation, Ref<Button>& button, Ref<GameObject>& prompt, Ref<Button>& yes) {
        button = &kit::AddButton(world, pause, std::string(player) + " Pause Menu Button",
                                 kit::Anchor{.at = {0.5f, y}, .size = {420, 110}, .rotation = rotation}, "Main Menu", kMenuButton);
        kit::Prompt ask = kit::AddPrompt(world, pause, std::string(player) + " Leave Prompt",
                                         {.question = "Leave the match?", .yes = "Leave", .no = "Stay", .rotation = rotation,
                                          .at = {0.5f, y < 0.5f ? 0.25f : 0.75f}});
        prompt = ask.panel;
        yes = ask.yes;
    };
    leave("P1", 0.07f, 0, out.pauseMenuButtonP1, out.leavePromptP1, out.leaveYesP1);
    if (!againstComputer) leave("P2", 0.93f, 180, out.pauseMenuButtonP2, out.leavePromptP2, out.leaveYesP2);
    pause.SetActive(false);
    out.pausePanel = &pause;
    return out;
}

}  // namespace td
