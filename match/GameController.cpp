/*
 * Runs one battle round. It hears downs, knock-outs and blocks through BattleEvents, counts the
 * round clock down in Update, and turns a knock-out or a time-out into points on the GameManager
 * and an outcome coroutine on the WinnerController. Start needs a loaded GameManager, otherwise
 * the component disables itself; outside training it also resets the clock and places the extra
 * boxes the round calls for. The remaining methods choose floor and sky, show the reward box modal
 * with its delayed close, and load other scenes.
 */
#include "match/GameController.h"

#include "battle/BattleEvents.h"
#include "battle/GameManager.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/UIController.h"
#include "match/HintPulse.h"
#include "match/MatchEvents.h"
#include "match/MatchObjects.h"
#include "match/MatchRecord.h"
#include "match/WinnerController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"


#include <cmath>

namespace td {

namespace {
// Does nothing for a null movement or one without a material, so Start can pass on whatever its
// lookup returned.
void ResetDissolve(PlayerMovement* movement) {
    if (movement && movement->material) movement->material->SetFloat("_progress", 0);
}
}  // namespace

// Lifecycle ----------------------------------------------------------------------------

// What the battle tells the round: heard from the start, so no hit can come first.
void GameController::Awake() {
    BattleEvents& battle = BattleEvents::Of(world());
    // The answer is combined with what is already there, so a yes from another listener is never
    // overwritten with no.
    battle.clockRanOutAsked.AddListener(*this, [this](bool& ranOut) { ranOut = ranOut || timerHasReachedZero; });
    // With startTimer off, Update neither counts down nor reaches the time-out decision while the
    // player is down.
    battle.playerDown.AddListener(*this, [this](int) { startTimer = false; });
    battle.knockOut.AddListener(*this, [this](int winner, int points) {
        // Any winner number other than 1 is credited to the second player; the blocked listener
        // below sorts its player number the same way.
        if (winner == 1) AwardPointToPlayer1(points);
        else AwardPointToPlayer2(points);
        startTimer = false;
    });
    battle.blocked.AddListener(*this, [this](int player) {
        if (player == 1) player1BlockCount += 1;
        else player2BlockCount += 1;
    });
}

void GameController::Start() {
    GameManager* state = GameManager::Instance(world());
    if (!state) {
        Log().Error("GameController: no GameManager is loaded; the match controller stays idle.");
        SetEnabled(false);
        return;
    }
    Time().timeScale = 1;
    state->isPaused = false;

    if (GameObject* p1 = Find("PlayerOne")) {
        player1Movement = p1->GetComponent<PlayerMovement>();
        ResetDissolve(player1Movement.get());
    }
    // Target practice has no second player to look for, so player2Movement is left as it was.
    if (!state->isTargetPractice) {
        if (GameObject* p2 = Find("PlayerTwo")) {
            player2Movement = p2->GetComponent<PlayerMovement>();
            ResetDissolve(player2Movement.get());
        }
    }
    winnerController = FindObjectOfType<WinnerController>();

    // Training ends here: no clock reset, no extra boxes, no round record and no music from this
    // method.
    if (isTraining) return;

    Time().timeScale = 1;
    currentTime = startTime;
    // Reads roundCount and isSuddenDeath from the GameManager, so both must already describe the
    // round that is starting.
    RoundUpdate();
    if (MatchRecord* record = MatchRecord::Instance(world())) record->BeginRound(state->roundCount, state->isSuddenDeath);
    // In the first round of a two-player battle the music starts at ready-up.
    if (state->readiedUp || state->isAIMode || state->isTargetPractice) state->PlayMusicSelection();
}

void GameController::Update() {
    GameManager* state = GameManager::Instance(world());
    if (!state) return;

    // The round clock.
    if (!isTraining && !state->isSuddenDeath && startTimer) {
        // Tested before the subtraction, so the time-out falls one frame after the clock crosses
        // zero: 0.01 left minus a 0.016 frame gives -0.006, shown as 0, and the next frame sets
        // the clock to exactly 0 and decides the round.
        if (currentTime <= 0) {
            startTimer = false;
            currentTime = 0;
            timerHasReachedZero = true;
            // isWinChecked lets the time-out be decided once, even if startTimer is switched on
            // again with the clock still at zero.
            if (!isWinChecked) PlayerWinCheck();
        } else if (!state->isAIMode) {
            // Against the computer the clock never counts down.
            currentTime -= Time().deltaTime;
        }
        ShowClock(FormatClock(currentTime));
    } else if (timer1 && timer2) {
        // The dash stands whenever the clock is not running: in training, in sudden death, before
        // the start and after a stop. The final 0 therefore gives way to it on the frame after the
        // time-out.
        ShowClock("-");
    }

    // Training rallies: the milestones hear the first player's blocks every frame
    // and count each block once.
    if (isTraining) MatchEvents::Of(world()).CheckTrainingRally(player1BlockCount);

    // The reward box modal: closable after tapWait seconds, by a new touch.
    if (startTapTime) {
        tapTimer += Time().deltaTime;
        if (tapTimer >= tapWait) {
            canCloseModal = true;
            // The flag makes the hint appear and start pulsing once, not on every frame after the
            // wait.
            if (!tapToCloseTextActivated) {
                if (tapToCloseText) {
                    tapToCloseText->gameObject().SetActive(true);
                    AnimateAlpha(2);
                }
                tapToCloseTextActivated = true;
            }
        }
    }
    if (modalCanvas && modalCanvas->activeInHierarchy() && Input().touchCount() > 0 &&
        Input().GetTouch(0).phase == TouchPhase::Began && canCloseModal) {
        CloseModal();
    }
}

// The clock ---------------------------------------------------------------------------

std::string GameController::FormatClock(float seconds) {
    // Whole seconds, half away from zero; a last frame's overshoot never reads "-0".
    long whole = std::lround(std::max(0.0f, seconds));
    // 59.5 reads as 60 and 0.4 already as 0, so a 0 can be on screen for just under half a second
    // of game time before the round is decided.
    return std::to_string(whole);
}

void GameController::ShowClock(std::string_view text) {
    MatchObjects::SetText(timer1, text);
    MatchObjects::SetText(timer2, text);
}

// Points and the time-out decision ---------------------------------------------------

void GameController::AwardPointToPlayer1(int point) {
    // The points are added before the win sequence starts, so the sequence finds the new total.
    // The coroutine is started on the WinnerController and not on this component, so it belongs to
    // that object.
    if (GameManager* state = GameManager::Instance(world())) state->p1Points += point;
    if (WinnerController* wc = winnerController.get()) wc->StartCoroutine(wc->PlayerOneWin());
    else Log().Error("GameController: no WinnerController in the scene; the round-win sequence cannot start.");
}

void GameController::AwardPointToPlayer2(int point) {
    if (GameManager* state = GameManager::Instance(world())) state->p2Points += point;
    if (WinnerController* wc = winnerController.get()) wc->StartCoroutine(wc->PlayerTwoWin());
    else Log().Error("GameController: no WinnerController in the scene; the round-win sequence cannot start.");
}

void GameController::PlayerWinCheck() {
    // Set before anything can return early, so a decision that fails for lack of references is not
    // tried again.
    isWinChecked = true;
    GameManager* state = GameManager::Instance(world());
    PlayerHealth* h1 = playerHealthP1.get();
    PlayerHealth* h2 = playerHealthP2.get();
    WinnerController* wc = winnerController.get();
    if (!h1 || !h2 || !wc) {
        Log().Error("GameController: the time-out decision needs both PlayerHealth references and the WinnerController.");
        // The round still counts as played although no outcome could be chosen.
        if (state) state->roundCount += 1;
        return;
    }
    // A player is low at a tenth of full health or less: with a maxHealth of 100, 10 is low and 11
    // is not.
    bool p1Low = h1->currentHealth <= 0.1f * static_cast<float>(h1->maxHealth);
    bool p2Low = h2->currentHealth <= 0.1f * static_cast<float>(h2->maxHealth);
    // A win already under way keeps its result: none of the branches below then awards a point or
    // starts a draw.
    bool decided = wc->player1Win || wc->player2Win;
    // Exactly one low player loses the round. With 8 and 40 health out of 100, the second player
    // gets one point; with 8 and 5, or 40 and 60, it is a draw.
    if (p1Low && !p2Low && !decided) {
        AwardPointToPlayer2(1);
    } else if (p2Low && !p1Low && !decided) {
        AwardPointToPlayer1(1);
    } else if (!decided) {
        // Neither low, or both low: nobody stands out at the bell, so the round is a
        // draw. (Leaving the both-low case without an outcome would never end it.)
        wc->StartCoroutine(wc->Draw());
    }
    // Raised whichever branch was taken, including when a win was already decided. Within this
    // class only the time-out path raises the count; the knock-out listener does not.
    if (state) state->roundCount += 1;
}

void GameController::SuddenDeath() {
    // Only sets the flag. Update then stops running the clock, and the next RoundUpdate places two
    // rows of boxes.
    if (GameManager* state = GameManager::Instance(world())) state->isSuddenDeath = true;
}

void GameController::RestartGame() {
    GameManager* state = GameManager::Instance(world());
    Scenes().LoadScene(state && state->isAIMode ? kAIBattleScene : kBattleScene);
}

// Extra boxes --------------------------------------------------------------------------

void GameController::RoundUpdate() {
    GameManager* state = GameManager::Instance(world());
    if (!state) return;
    // Round 1 gets no boxes and round 2 one row. From round 3 a battle against the computer gets
    // two rows while a two-player battle stays at one; sudden death gives two rows in any round.
    // The third row is not placed from here.
    bool aiLateLevel = state->isAIMode && state->roundCount >= 3;
    if (state->isSuddenDeath || aiLateLevel) {
        FillBackrow();
        FillSecondBackrow();
    } else if (state->roundCount >= 2) {
        FillBackrow();
    }
}

void GameController::FillBackrow() { FillRow(backrows, firstRowFilled_); }
void GameController::FillSecondBackrow() { FillRow(backrowsSecond, secondRowFilled_); }
void GameController::FillThirdBackrow() { FillRow(backrowsThird, thirdRowFilled_); }

void GameController::FillRow(std::vector<Ref<GameObject>>& row, bool& filled) {
    // Each row has its own flag, so asking for a row again never stacks a second set of boxes on
    // it.
    if (filled) return;
    // Set before the prefab check, so a missing prefab is reported at most once per row.
    filled = true;
    if (!boxPrefab) {
        if (!row.empty()) Log().Error("GameController: boxPrefab is not set; no boxes are placed.");
        return;
    }
    for (auto& marker : row) {
        GameObject* spot = marker.get();
        if (!spot) continue;
        // The quaternion is written w first, so this is no rotation; only boxes beyond z = 1 are
        // then turned by 180 degrees.
        GameObject& box = Instantiate(boxPrefab, spot->transform.position(), Quat(1, 0, 0, 0));
        // Boxes on the far side face the other way.
        if (box.transform.position().z > 1) box.transform.SetEulerAngles({0, 180, 0});
        // Remembered so that ClearBoxes can switch the boxes off later.
        boxes.push_back(&box);
        // The marker gives way to the box that now stands in its place.
        spot->SetActive(false);
    }
}

void GameController::ClearBoxes() {
    // The boxes are hidden, not destroyed, and the row flags stay set, so a later fill call does
    // not bring new ones.
    for (auto& box : boxes) MatchObjects::SetActive(box, false);
}

// Arena theme ----------------------------------------------------------------------------

void GameController::SetPlatform(std::string_view type) {
    Ref<GameObject>* floors[] = {&platform_Ice,  &platform_Standard, &platform_Candy, &platform_Fire,
                                 &platform_Water, &platform_Sand,    &platform_Grass};
    // Every floor goes off before the match is looked up, so at most one is left on; a name not in
    // the table leaves none showing.
    for (auto* f : floors) MatchObjects::SetActive(*f, false);
    struct Row {
        std::string_view name;
        Ref<GameObject>* floor;
    };
    const Row rows[] = {{"Classic", &platform_Standard}, {"Ice", &platform_Ice},     {"Candy", &platform_Candy},
                        {"Fire", &platform_Fire},        {"Water", &platform_Water}, {"Sand", &platform_Sand},
                        {"Grass", &platform_Grass}};
    for (auto& r : rows)
        if (r.name == type) MatchObjects::SetActive(*r.floor, true);
}

void GameController::SetSkybox(std::string_view type) {
    struct Row {
        std::string_view name;
        MaterialPtr* sky;
    };
    // These are sky names, not the floor names SetPlatform takes: the ice sky is "Glacier" while
    // the ice floor is "Ice". An unknown name, or a sky with no material set, keeps the current
    // skybox.
    const Row rows[] = {{"Cosmos", &skybox_Standard}, {"Glacier", &skybox_Ice},       {"Lolli-Land", &skybox_Candy},
                        {"Volcanic", &skybox_Fire},   {"Ocean", &skybox_Water},       {"Desert", &skybox_Sand},
                        {"Grassy Gnoles", &skybox_Grass}};
    for (auto& r : rows)
        if (r.name == type && *r.sky) world().renderSettings().skybox = *r.sky;
    // Runs after the skybox is assigned, because the ambient light is derived from it.
    world().renderSettings().UpdateAmbientFromSkybox();
}

// Reward box modal ----------------------------------------------------------------------

bool GameController::ShowBoomBoxModal() {
    // The reward box draws first: a box that unlocks nothing (everything is
    // unlocked, or no box is in the scene) leaves every camera and panel as it was,
    // and the caller goes on as if no box had been granted.
    if (!MatchEvents::Of(world()).OnLootBoxOpened()) return false;
    MatchObjects::SetActive(modalCanvas, true);
    MatchObjects::SetActive(boxModal, true);
    MatchObjects::SetActive(boxCamera, true);
    if (tapToCloseText) tapToCloseText->gameObject().SetActive(false);
    MatchObjects::SetActive(p1UiController.get(), false);
    MatchObjects::SetActive(p2UiController.get(), false);
    MatchObjects::SetActive(mainCam, false);
    // Starts the wait in Update that must pass before a touch may close the modal.
    startTapTime = true;
    GameManager* state = GameManager::Instance(world());
    if (state && state->isTargetPractice) MatchObjects::SetActive(targetPracticePanel, false);
    return true;
}

void GameController::CloseModal() {
    MatchObjects::SetActive(boxModal, false);
    MatchObjects::SetActive(modalCanvas, false);
    MatchObjects::SetActive(boxCamera, false);
    MatchObjects::SetActive(mainCam, true);
    MatchObjects::SetActive(p1UiController.get(), true);
    modalClosed = true;
    // Stops the wait in Update; the two flags after it are cleared so that the next box must earn
    // its close again and can show its hint anew.
    startTapTime = false;
    canCloseModal = false;
    tapToCloseTextActivated = false;
    GameManager* state = GameManager::Instance(world());
    if (state && state->isAIMode) {
        // Against the computer, closing the box is what sets the first player's dance going again.
        if (WinnerController* wc = winnerController.get()) wc->StartCoroutine(wc->ContinuePlayerOneDance());
    }
    if (state && state->isTargetPractice) MatchObjects::SetActive(targetPracticePanel, true);
}

// Swaps only the views back. Unlike CloseModal it leaves the tap flags, the player panels and the
// dance alone.
void GameController::CloseModalInstant() {
    MatchObjects::SetActive(boxModal, false);
    MatchObjects::SetActive(modalCanvas, false);
    MatchObjects::SetActive(boxCamera, false);
    MatchObjects::SetActive(mainCam, true);
}

void GameController::AnimateAlpha(float speed) {
    // Only the speed comes from the caller; duration and loop are the component's own settings.
    // Without a label nothing is started.
    if (Text* label = tapToCloseText.get()) HintPulse::Start(*label, speed, duration, loop);
}

// Navigation -----------------------------------------------------------------------------

void GameController::Menu() { MatchObjects::SetActive(menuPanel, true); }

void GameController::BackButton() {
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Back_Button);
    LoadPreGameLobby();
}

void GameController::PlayAgainButton() {
    Time().timeScale = 1;
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Primary_Button);
    LoadPreGameLobby();
}

void GameController::PlayPrimaryAudio() { MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Primary_Button); }

void GameController::LoadPreGameLobby() {
    // Time runs normally again before the scene changes, so a match left while stopped does not
    // carry its time scale along.
    Time().timeScale = 1;
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Back_Button);
    StartCoroutine(LoadLobbyDelay());
}

Routine GameController::LoadLobbyDelay() {
    // Waits in real time, so the scene change comes half a second later whatever the time scale
    // is.
    co_await WaitForSecondsRealtime(0.5f);
    Scenes().LoadScene(kPlayMenu);
}

// Goes to the main menu at once, whereas LoadPreGameLobby goes to the play menu after its delay.
void GameController::LoadLobby() { Scenes().LoadScene(kMainMenu); }

void GameController::LeavePausedMatch() {
    // The pause is undone before leaving: both the time scale and the GameManager's isPaused are
    // put back, so neither keeps the next scene stopped.
    Time().timeScale = 1;
    if (GameManager* state = GameManager::Instance(world())) {
        state->isPaused = false;
        // The match is given up: the next battle starts from round one.
        state->ResetScores();
    }
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Back_Button);
    LoadLobby();
}

void GameController::QuitGame() { world().app().Quit(); }

}  // namespace td
