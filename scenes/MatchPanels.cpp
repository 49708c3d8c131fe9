#include "scenes/MatchPanels.h"

#include "match/PlayerColors.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKit.h"

#include <string>

namespace td {

namespace {

// Screen spots of the thumbs (fractions, y from the bottom). The second player
// sits across the table: their spots are the first player's turned half round, so
// their right thumb is at the screen's left.
constexpr Vec2 kRightThumbP1{0.75f, 0.25f}, kRightThumbP2{1 - kRightThumbP1.x, 1 - kRightThumbP1.y};
constexpr Vec2 kLeftThumbP1{0.25f, 0.25f}, kLeftThumbP2{1 - kLeftThumbP1.x, 1 - kLeftThumbP1.y};
// Centres of the two halves.
constexpr Vec2 kHalfP1{0.5f, 0.25f}, kHalfP2{0.5f, 0.75f};

constexpr Color kPanelDim{0.01f, 0.01f, 0.04f, 0.55f};
constexpr Color kCardBack{0.03f, 0.03f, 0.09f, 0.88f};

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
    // A neutral edge: either player may press these, and no player's colour is theirs.
    .edge = kit::EdgeStyle{.color = Color(0.85f, 0.88f, 1, 0.9f), .cornerRadius = 36, .thickness = 5},
    .caption = {.size = 50, .bold = true},
    .captionInset = kInnerText,
};

// The countdown digits pop at the start of every second (each beep) and settle.
kit::ControllerPtr CountdownBeat() {
    static const kit::ControllerPtr shared = kit::MakeController(
        "Beat", {{.name = "Beat", .length = 1, .loop = true, .pose = [](GameObject& g, float, float n) {
                      float pop = (1 - n) * (1 - n) * (1 - n);
                      if (auto* rt = g.GetComponent<RectTransform>()) rt->scale = Vec2(1 + 0.45f * pop);
                  }}});
    return shared;
}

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

// A player's round card, edged in that player's colour.
Card MakeCard(World& world, const char* name, const char* textName, GameObject& parent, Vec2 anchor, float rotation, float fromX, Color edge) {
    GameObject& go = kit::AddUiObject(world, parent, name, kit::Anchor{.at = anchor, .size = {860, 230}, .offset = {fromX, 0}, .rotation = rotation});
    kit::AddImage(go, {.color = kCardBack, .shape = ImageShape::Rounded, .cornerRadius = 40, .takesTouches = false});
    kit::AddEdge(world, go, {.color = edge, .outset = 6, .cornerRadius = 44, .thickness = 6});
    Text& text = kit::AddLabel(world, go, textName, kInnerText, "", {.size = 96, .bold = true});
    // Cards keep their pace in the knock-out's slow motion.
    Animator& animator = kit::AddAnimator(go, CardSlides(fromX), true);
    return {&animator, &text};
}

Image& MakePad(World& world, const std::string& name, GameObject& parent, Vec2 spot, Color color, const char* caption, float rotation) {
    Image& pad = kit::AddPanel(world, parent, name, kit::Anchor{.at = spot, .size = {280, 280}, .rotation = rotation},
                               {.color = color, .shape = ImageShape::Circle, .cornerRadius = 28});
    // Not "P<N> Pad ...": only the pad itself carries that name. Dark letters on a
    // light pad, white ones on a dark pad.
    kit::AddLabel(world, pad.gameObject(), "Caption of " + name, kInnerText, caption,
                  {.size = 56, .color = PlayerColors::TextOn(color), .bold = true});
    return pad;
}

// One player's piece of a panel: built once for the first player as they read it,
// and for the second player turned half round about the screen's centre.
kit::Anchor ForPlayer(int playerNumber, const kit::Anchor& firstPlayers) {
    return playerNumber == 1 ? firstPlayers : kit::Turned(firstPlayers);
}

// The ready-up pieces of one player: name, hint, countdown digits and ready pad.
void MakeReadySide(World& world, GameObject& panel, int playerNumber, MatchPanels& out) {
    const std::string prefix = playerNumber == 1 ? "P1" : "P2";
    const Color colour = PlayerColors::OnScreen(world, playerNumber);
    Text& label = kit::AddLabel(world, panel, prefix + " Ready Label", ForPlayer(playerNumber, {.at = {0.42f, 0.415f}, .size = {700, 120}}),
                                playerNumber == 1 ? "PLAYER 1" : "PLAYER 2", {.size = 96, .color = colour, .bold = true});
    Text& hint = kit::AddLabel(world, panel, prefix + " Ready Text", ForPlayer(playerNumber, {.at = {0.42f, 0.36f}, .size = {700, 70}}),
                               "Touch your pad when ready", kHint);
    // Shown by the countdown: big digits between the name and the player's edge.
    Text& digits = kit::AddLabel(world, panel, prefix + " Countdown", ForPlayer(playerNumber, {.at = {0.42f, 0.22f}, .size = {300, 260}}), "3",
                                 {.size = 230, .color = colour, .bold = true});
    kit::AddAnimator(digits.gameObject(), CountdownBeat());
    digits.gameObject().SetActive(false);
    // The right thumb's pad, at each player's own right hand.
    Image& pad = MakePad(world, prefix + " Pad Ready", panel, playerNumber == 1 ? kRightThumbP1 : kRightThumbP2, colour, "READY",
                         playerNumber == 1 ? 0.0f : 180.0f);
    (playerNumber == 1 ? out.readyLabelP1 : out.readyLabelP2) = &label;
    (playerNumber == 1 ? out.readyTextP1 : out.readyTextP2) = &hint;
    (playerNumber == 1 ? out.countdownP1 : out.countdownP2) = &digits;
    (playerNumber == 1 ? out.readyPadP1 : out.readyPadP2) = &pad;
}

// One half of the winner panel, read from the bottom edge of `side`: a dark band
// with the winner's name (steady), "WINS THE DUEL!" and the final score. The near
// half also carries the flashing header, behind the name as its pulse.
void MakeWinnerSide(World& world, GameObject& side, bool withHeader, MatchPanels& out) {
    // Between the menu row (up to 200 from the edge) and the middle of a landscape
    // screen's half (540), so the dancer still shows in the middle.
    kit::AddPanel(world, side, "Winner Band", kit::Anchor{.at = {0.5f, 0}, .size = {2400, 260}, .offset = {0, 348}}, Veil(Color(0, 0, 0.03f, 0.5f)));
    const kit::Anchor nameAt{.at = {0.5f, 0}, .size = {700, 130}, .offset = {0, 418}};
    if (withHeader)
        out.winnerHeader = &kit::AddLabel(world, side, "Winner Header", nameAt, "P1", {.size = 150, .color = Color::White(), .bold = true});
    out.winnerNames.emplace_back(&kit::AddLabel(world, side, "Winner Name", nameAt, "P1", {.size = 112, .color = Color::White(), .bold = true}));
    kit::AddLabel(world, side, "Winner Subtitle", kit::Anchor{.at = {0.5f, 0}, .size = {900, 70}, .offset = {0, 330}}, "WINS THE DUEL!",
                  {.size = 56, .bold = true});
    out.finalScores.emplace_back(&kit::AddLabel(world, side, "Final Score", kit::Anchor{.at = {0.5f, 0}, .size = {900, 64}, .offset = {0, 262}}, "",
                                                {.size = 48, .color = Color(0.9f, 0.92f, 1), .bold = true}));
}

}  // namespace

MatchPanels BuildMatchPanels(World& world, bool againstComputer, GameObject* hudP1, GameObject* hudP2) {
    MatchPanels out;

    // Cards, winner panel and menu share one canvas above the HUDs.
    GameObject& matchCanvas = kit::AddCanvas(world, "Match Canvas", {.sortOrder = 20});
    if (!againstComputer) {
        // A HUD covers its player's half, turned for the second player: its top right
        // corner is beside the middle line at that player's right.
        auto clock = [&](const char* name, GameObject* hud, int playerNumber) {
            kit::Anchor place = hud ? kit::Anchor{.at = {1, 1}, .size = {220, 110}, .offset = {-130, -80}}
                                    : ForPlayer(playerNumber, {.at = {1, 0.5f}, .size = {220, 110}, .offset = {-130, -80}});
            return &kit::AddLabel(world, hud ? *hud : matchCanvas, name, place, "-", {.size = 84, .bold = true});
        };
        out.clockP1 = clock("P1 Clock", hudP1, 1);
        out.clockP2 = clock("P2 Clock", hudP2, 2);
    }

    Card p1 = MakeCard(world, "Round Card P1", "Round Card P1 Text", matchCanvas, kHalfP1, 0, -kCardOffscreen, PlayerColors::OnScreen(world, 1));
    out.cardAnimatorP1 = p1.animator;
    out.cardTextP1 = p1.text;
    if (!againstComputer) {
        Card p2 = MakeCard(world, "Round Card P2", "Round Card P2 Text", matchCanvas, kHalfP2, 180, kCardOffscreen, PlayerColors::OnScreen(world, 2));
        out.cardAnimatorP2 = p2.animator;
        out.cardTextP2 = p2.text;
    }

    // Winner panel: the winner's name, steady, and the final score on both halves
    // (the person's alone against the computer), each upright for the player on
    // that side, so the turn the dance gives the panel only swaps them. The
    // flashing header pulses behind the near half's name.
    GameObject& winner = kit::AddPanel(world, matchCanvas, "Winner Panel", kit::Fill{}, Veil(Color(0, 0, 0, 0.18f))).gameObject();
    constexpr kit::Fill kNearHalf{.to = {1, 0.5f}};
    MakeWinnerSide(world, kit::AddUiObject(world, winner, "Winner Side", kNearHalf), true, out);
    if (!againstComputer) MakeWinnerSide(world, kit::AddUiObject(world, winner, "Winner Side Turned", kit::Turned(kNearHalf)), false, out);
    winner.SetActive(false);
    out.winnerPanel = &winner;

    // End-of-match menu: a row of buttons along each player's edge, clear of the
    // dancer; the same on both sides, so it reads however the dance turns it.
    // Against the computer only the person's side.
    GameObject& menu = kit::AddUiObject(world, matchCanvas, "Match Menu", kit::Fill{});
    constexpr kit::Anchor kNearRow{.at = {0.5f, 0}, .size = {1040, 130}, .offset = {0, 140}};
    for (size_t i = 0; i < (againstComputer ? 1 : out.menuRows.size()); ++i) {
        GameObject& row = kit::AddUiObject(world, menu, i == 0 ? "Match Menu Buttons" : "Match Menu Buttons Turned",
                                           i == 0 ? kNearRow : kit::Turned(kNearRow));
        auto button = [&](const char* name, float x, const char* caption) {
            return &kit::AddButton(world, row, name, kit::Anchor{.size = {330, 120}, .offset = {x, 0}}, caption, kMenuButton);
        };
        // Where the game cannot close itself (a browser tab) the row has two buttons.
        const bool canQuit = world.app().canQuit;
        out.menuRows[i].playAgain = button("Play Again Button", canQuit ? -350 : -175, "Play Again");
        out.menuRows[i].mainMenu = button("Main Menu Button", canQuit ? 0 : 175, "Main Menu");
        if (!canQuit) continue;
        out.menuRows[i].quit = button("Quit Button", 350, "Quit");
        kit::Prompt quit = kit::AddPrompt(world, menu, i == 0 ? "Quit Prompt" : "Quit Prompt Turned",
                                          {.question = "Quit Thumb Duel?", .yes = "Quit", .no = "Stay", .rotation = i == 0 ? 0.0f : 180.0f,
                                           .at = {0.5f, i == 0 ? 0.3f : 0.7f}});
        out.menuRows[i].quitPrompt = quit.panel;
        out.menuRows[i].quitYes = quit.yes;
    }
    menu.SetActive(false);
    out.menuPanel = &menu;

    // Ready-up: both players touch their pad; the arena turns behind the panel.
    if (!againstComputer) {
        GameObject& canvas = kit::AddCanvas(world, "Ready Up Canvas", {.sortOrder = 30});
        out.readyUpCanvas = canvas.GetComponent<Canvas>();
        GameObject& panel = kit::AddPanel(world, canvas, "Ready Up Panel", kit::Fill{}, Veil(Color(0.01f, 0.01f, 0.04f, 0.35f))).gameObject();
        MakeReadySide(world, panel, 1, out);
        MakeReadySide(world, panel, 2, out);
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
        out.pauseTextP2 = &kit::AddLabel(world, pause, "P2 Pause Label", kit::Anchor{.at = {0.45f, 0.585f}, .size = {700, 130}, .rotation = 180},
                                         "-Pause-", kPauseTitle);
        kit::AddLabel(world, pause, "P2 Resume Hint", kit::Anchor{.at = {0.45f, 0.67f}, .size = {700, 70}, .rotation = 180}, "Both pads to play on",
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
