// The match controller of one battle scene: the 60-second round clock on both
// players' labels, the time-out decision, the point awards that start the
// round-win sequence, the extra boxes of later rounds, the arena floor and
// backdrop, the reward box modal, and the navigation actions of the
// end-of-match menu. A fresh one comes with every round (the battle scene is
// reloaded); the match-wide numbers live in GameManager.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"

#include <string>
#include <string_view>
#include <vector>

namespace td {

class GameObject;
class Text;
class PlayerMovement;
class PlayerHealth;
class UIController;
class WinnerController;

class GameController : public Component {
public:
    // Not used by the logic; kept so the scene can name its cameras.
    Ref<GameObject> topDownCamera;
    std::vector<Ref<GameObject>> thirdPersonCameras;
    // End-of-match menu panel, shown by Menu().
    Ref<GameObject> menuPanel;
    // The seven arena floors; exactly one or none is active.
    Ref<GameObject> platform_Ice, platform_Standard, platform_Candy, platform_Fire, platform_Water, platform_Sand,
        platform_Grass;
    // The seven backdrops.
    MaterialPtr skybox_Standard, skybox_Ice, skybox_Candy, skybox_Fire, skybox_Water, skybox_Sand, skybox_Grass;
    // The round clock as the first and the second player read it.
    Ref<Text> timer1, timer2;
    float currentTime = 0;   // seconds left in the round
    float startTime = 60;    // seconds per round
    // The clock is running; also the "pause allowed" test of the shake pause.
    bool startTimer = false;
    bool isTraining = false;
    // The time-out decision has been taken this round.
    bool isWinChecked = false;
    int player1BlockCount = 0;
    int player2BlockCount = 0;
    Ref<PlayerMovement> player1Movement, player2Movement;
    Ref<PlayerHealth> playerHealthP1, playerHealthP2;
    Ref<UIController> p1UiController, p2UiController;
    Ref<WinnerController> winnerController;
    // Spots of the first, second and third row of extra boxes.
    std::vector<Ref<GameObject>> backrows, backrowsSecond, backrowsThird;
    Prefab boxPrefab;
    // Every box placed in this scene, in placing order.
    std::vector<Ref<GameObject>> boxes;
    // The clock ran out this round; no damage is dealt any more.
    bool timerHasReachedZero = false;
    Ref<GameObject> player1Panel, player2Panel;
    // Reward box modal: its canvas, the battle camera, the box camera, the panel,
    // and the shooting range's own panel.
    Ref<GameObject> modalCanvas, mainCam, boxCamera, boxModal, targetPracticePanel;
    bool modalClosed = false;
    // Hint that a tap now closes the modal.
    Ref<Text> tapToCloseText;
    bool tapToCloseTextActivated = false;
    float tapWait = 3.5f;   // seconds the modal stays open before a tap closes it
    float tapTimer = 0;     // seconds the modal has been open (never reset)
    bool startTapTime = false;
    bool canCloseModal = false;
    float duration = 2;     // seconds of one fade of the hint, before the speed factor
    bool loop = true;

    // Point awards: add to the match score, then start that player's round-win
    // sequence on this component.
    void AwardPointToPlayer1(int point);
    void AwardPointToPlayer2(int point);
    // The time-out decision.
    void PlayerWinCheck();
    void SuddenDeath();
    // Reloads the battle scene for the next round (or level).
    void RestartGame();
    // Hides every placed box (the list keeps them).
    void ClearBoxes();
    void SetPlatform(std::string_view type);
    void SetSkybox(std::string_view type);
    // Opens the reward box modal; false (and nothing changed) when the box unlocked nothing.
    bool ShowBoomBoxModal();
    void CloseModal();
    void CloseModalInstant();
    void RoundUpdate();
    void FillBackrow();
    void FillSecondBackrow();
    void FillThirdBackrow();

    // From the pause screen back to the main menu: the pause and the match end.
    void LeavePausedMatch();
    // End-of-match menu buttons.
    void Menu();
    void BackButton();
    void PlayAgainButton();
    void PlayPrimaryAudio();
    void LoadPreGameLobby();
    void LoadLobby();
    void QuitGame();

    // Starts the pulse of the tap-to-close hint (one per label, see HintPulse).
    void AnimateAlpha(float speed);
    // Waits 0.5 unscaled seconds, then loads "Play Menu".
    Routine LoadLobbyDelay();

    // The clock's text for a number of seconds: whole seconds, rounded to nearest.
    static std::string FormatClock(float seconds);
    // Scene names.
    static constexpr const char* kBattleScene = "BattleScene";
    static constexpr const char* kAIBattleScene = "AIBattleScene";
    static constexpr const char* kPlayMenu = "Play Menu";
    static constexpr const char* kMainMenu = "MainMenu";

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void FillRow(std::vector<Ref<GameObject>>& row, bool& filled);
    void ShowClock(std::string_view text);
    bool firstRowFilled_ = false;
    bool secondRowFilled_ = false;
    bool thirdRowFilled_ = false;
};

}  // namespace td
