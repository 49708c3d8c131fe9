// The match flow's on-screen content of a battle scene: the clock labels, the
// ready-up panel with its pads and countdown digits, the round cards with their
// "MoveIn" and "MoveOut" slides, the winner panel and header, the end-of-match
// menu, and the pause panel with its resume pads. Every piece reads from the side
// of the player it belongs to: the second player's are the first player's turned
// half round about the screen's centre (not mirrored), and what both players read
// at the end of the match is there once on each side. Each player's pieces wear
// the player's loadout colour. Pads sit under the thumbs (right thumb: ready; left
// thumb: resume), and are named "P<N> Pad ..." so the bots can find them.
#pragma once

#include "platform/core/Object.h"

#include <array>
#include <vector>

namespace td {

class World;
class GameObject;
class Transform;
class Canvas;
class Text;
class Image;
class Button;
class Animator;

struct MatchPanels {
    Ref<Text> clockP1, clockP2;

    Ref<Canvas> readyUpCanvas;
    Ref<GameObject> readyUpPanel;
    Ref<Text> readyTextP1, readyTextP2, readyLabelP1, readyLabelP2;
    Ref<Text> countdownP1, countdownP2;  // the countdown's digits, hidden until it runs
    Ref<Image> readyPadP1, readyPadP2;  // right thumbs

    Ref<Animator> cardAnimatorP1, cardAnimatorP2;
    Ref<Text> cardTextP1, cardTextP2;

    Ref<GameObject> winnerPanel;
    Ref<Text> winnerHeader;
    // The steady name and the final score, near half first.
    std::vector<Ref<Text>> winnerNames, finalScores;

    Ref<GameObject> menuPanel;
    // The end-of-match buttons along the near edge, then along the far edge (none
    // against the computer).
    struct MenuRow {
        Ref<Button> playAgain, mainMenu, quit;
        // Quit asks once more, on the same side.
        Ref<GameObject> quitPrompt;
        Ref<Button> quitYes;
    };
    std::array<MenuRow, 2> menuRows;

    Ref<Canvas> pauseCanvas;
    Ref<GameObject> pausePanel;
    Ref<Text> pauseTextP1, pauseTextP2;
    Ref<Image> resumePadP1, resumePadP2;
    // The way back to the menus from a pause, on each player's half, and the
    // question it asks first.
    Ref<Button> pauseMenuButtonP1, pauseMenuButtonP2;
    Ref<GameObject> leavePromptP1, leavePromptP2;
    Ref<Button> leaveYesP1, leaveYesP2;
};

// Builds the canvases and panels. `againstComputer` leaves out what only two
// players use (the clocks, ready-up, the second card, the second resume pad, and
// the far side of the winner panel and the menu).
// Each clock goes on its player's HUD (beside the middle line, at the player's
// right), so it comes and goes with the HUD; without HUDs, on the match canvas.
MatchPanels BuildMatchPanels(World& world, bool againstComputer, GameObject* hudP1, GameObject* hudP2);

}  // namespace td
