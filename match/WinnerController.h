// The round cards and the end of a match in a battle scene: the card that opens
// a round (round number, sudden death or AI level) and its bell, the card that
// announces who scored or a draw, the match decision after it (next round,
// sudden death, or the end), and the winner's celebration: winner panel and
// header, win camera, the dancer in the winner's colour, the end-of-match menu.
// Round cards and decision: WinnerController.cpp; celebration: WinnerDance.cpp.
#pragma once

#include "battle/RainbowColors.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/render/Render.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class GameObject;
class Text;
class Camera;
class GameController;
class UIController;
class PlayerMovement;
class DialogAudioController;

class WinnerController : public Component {
public:
    // The two round cards; triggers "MoveIn" and "MoveOut".
    Ref<Animator> playerOneAnimator, playerTwoAnimator;
    Ref<Text> playerOneText, playerTwoText;
    // The winner's name on the winner panel.
    Ref<Text> playerHeader;
    Ref<GameObject> winnerPanel;
    // The winner's name and the final score once on each half of the winner panel,
    // each upright for the player on that side; they never fade (the header flashes).
    std::vector<Ref<Text>> winnerNames;
    std::vector<Ref<Text>> finalScores;
    // The players' on-screen panels.
    std::vector<Ref<GameObject>> playerPanels;
    // The two player characters; element 0 carries the combat effects.
    std::vector<Ref<GameObject>> players;
    Ref<GameObject> danceModel;
    Ref<GameObject> menuPanel;
    // Pause is allowed now (read by the shake pause).
    bool canPause = false;
    Ref<Animator> danceAnimator;
    // Where the dancer stands for either winner.
    Ref<GameObject> p1DancePosition, p2DancePosition;
    MaterialPtr danceMaterial;
    Ref<Camera> playerOneWinCamera, playerTwoWinCamera, mainCamera;
    Ref<GameController> gameController;
    Ref<UIController> p1UIController, p2UIController;
    Ref<PlayerMovement> player1Movement, player2Movement;
    // Only its object is used: the emitter of the sudden-death bell.
    Ref<DialogAudioController> dialogAudioController;
    // A round-win sequence for that player has started in this scene.
    bool player1Win = false;
    bool player2Win = false;
    bool AIWin = false;  // not used
    RoutineHandle colorCyclingCoroutine;
    // The computer opponent's dancer cycles through these: the player colours
    // "Default" to "White Knight" ("Blackout" is not in the cycle).
    std::array<Color, 12> emissionColors = kRainbowColors;
    int currentColorIndex = 0;
    float colorCycleInterval = 0.2f;  // game seconds per colour

    // Card texts.
    static constexpr const char* kSuddenDeathText = "<color=#FF0000>Sudden Death!</color>";
    static constexpr const char* kP1ScoresText = "<color=#FF0000>P1</color> SCORES!";
    static constexpr const char* kP2ScoresText = "<color=#0005FF>P2</color> SCORES!";
    static constexpr const char* kDrawText = "Draw";

    // Round-opening card; enables the players when it is done.
    Routine ShowRoundCards();
    void PlayRoundSound();
    // Round-result cards, each followed by the match decision.
    Routine PlayerOneWin();
    Routine PlayerTwoWin();
    Routine Draw();
    // Slides both cards out.
    void Reset();
    // The match decision: next round, sudden death, or a celebration.
    Routine ResetGame();

    // Celebrations.
    Routine PlayerOneDance();
    Routine ContinuePlayerOneDance();
    Routine PlayerTwoDance();
    void SetPlayerDance(std::string_view danceName);

    void Start() override;

private:
    Routine FlashPlayerHeader();
    Routine CycleColors();
    void SetPlayerHeaderAlpha(float alpha);
    void ClearAnyProjectiles();
    // Shared pieces of the sequences.
    // Both cards' texts; the scorer's name (1 or 2; 0 none) drawn in their colour.
    void SetCardTexts(std::string_view text, int scorer);
    void ShowResultCards(const char* text, int scorer);
    // The winner panel's header (flashing), names and score, in the winner's colour.
    void ShowWinner(const char* name, Color color);
    // The final points, each player's name in their colour: "P1  4 – 2  P2".
    std::string ScoreLine() const;
    void StageFirstPlayerWin(bool resetProgress);
    void StopChargesOfBothPlayers();
    void SetActive(const Ref<GameObject>& go, bool on);
    void SetCameraActive(const Ref<Camera>& cam, bool on);
    void EnableAIOpponent();
    // Writes the round's outcome into the match record (`scorer` 0: a draw).
    void RecordRound(int scorer);
    // Result card in view, slid out, then the match decision.
    Routine ResultThenDecision();
    // The first player's staging, then the menu and slow motion.
    Routine FirstPlayerCelebration(bool resetProgress);
    // One second of dance, the end-of-match menu (turned for the second player
    // when asked), two more seconds, then slow motion and the battle count.
    Routine MenuThenSlowMotion(bool turnForSecondPlayer);
    // The running header flash, so a second staging does not start another.
    RoutineHandle headerFlash_;
};

}  // namespace td
