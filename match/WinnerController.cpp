/*
 * Runs the scene's round cards as a chain of routines, from the opening card to the decision after
 * a result. The opening card enables the players when it has left. A win or a draw records the
 * round, shows its card and passes through ResultThenDecision to ResetGame, which loads another
 * round or starts a celebration. The points are only read here, so they must be up to date before
 * a result routine starts. Cards are timed in real seconds, so slow motion does not stretch them.
 */
#include "match/WinnerController.h"

#include "battle/GameManager.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/UIController.h"
#include "match/GameController.h"
#include "match/MatchObjects.h"
#include "match/MatchRecord.h"
#include "match/PlayerColors.h"
#include "audio/DialogAudioController.h"
#include "audio/SoundEffectAudioController.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

#include "battle/PlayerAIController.h"

#include <string>

namespace td {

namespace {
constexpr float kCardSeconds = 1;          // round card in view, unscaled
constexpr float kCardSettleSeconds = 1;    // after the card leaves, scaled
constexpr float kLevelCardSeconds = 3;     // the AI level card, unscaled
constexpr float kLevelSettleSeconds = 0.5f;
// With the slide-out and the decision delay this makes 3 + 1 + 1.5 = 5.5 real seconds from the
// result card to the decision.
constexpr float kResultSeconds = 3;        // result card in view, unscaled
constexpr float kResultOutSeconds = 1;     // result card sliding out, unscaled
constexpr float kDecisionSeconds = 1.5f;   // before the match decision, unscaled
}  // namespace

void WinnerController::Start() {
    GameManager* state = GameManager::Instance(world());
    if (!state) {
        Log().Error("WinnerController: no GameManager is loaded; no round cards are shown.");
        // Two-player scenes start nothing here; ReadyUpController's StartGame runs the card, and a
        // start from both places would play it twice.
        return;
    }
    // Against the computer the level card opens the round; with two players ready-up does.
    if (state->isAIMode) StartCoroutine(ShowRoundCards());
}

// Round-opening card ------------------------------------------------------------------------

Routine WinnerController::ShowRoundCards() {
    // The scene may go away during a wait, so each wait is followed by a test of this reference
    // before members are used.
    Ref<WinnerController> self(this);
    GameManager* state = GameManager::Instance(world());
    if (!state) co_return;
    // Blocks the shake pause while the card is up. Only the two-player branch sets it back to
    // true.
    canPause = false;

    if (!state->isAIMode) {
        MatchObjects::Trigger(playerOneAnimator, "MoveIn");
        MatchObjects::Trigger(playerTwoAnimator, "MoveIn");
        // Sudden death takes the place of the round number. Scorer 0 leaves the text without a
        // player's tint.
        std::string text = state->isSuddenDeath ? kSuddenDeathText : "Round " + std::to_string(state->roundCount);
        SetCardTexts(text, 0);
        co_await WaitForSecondsRealtime(kCardSeconds);
        if (!self) co_return;
        // The bell rings as the card leaves, not as it arrives.
        PlayRoundSound();
        MatchObjects::Trigger(playerOneAnimator, "MoveOut");
        MatchObjects::Trigger(playerTwoAnimator, "MoveOut");
        co_await WaitForSeconds(kCardSettleSeconds);
        if (!self) co_return;
        // The players can act only from here on, after the card has had a game second to slide
        // away.
        if (player1Movement) player1Movement->SetEnabled(true);
        if (player2Movement) player2Movement->SetEnabled(true);
        canPause = true;
        co_return;
    }

    MatchObjects::Trigger(playerOneAnimator, "MoveIn");
    // Only the first card is used against the computer, as there is no second reader.
    MatchObjects::SetText(playerOneText, "Level  " + std::to_string(state->roundCount));
    MatchObjects::TintTaggedRuns(playerOneText, std::nullopt);
    co_await WaitForSecondsRealtime(kLevelCardSeconds);
    if (!self) co_return;
    PlayRoundSound();
    MatchObjects::Trigger(playerOneAnimator, "MoveOut");
    co_await WaitForSeconds(kLevelSettleSeconds);
    if (!self) co_return;
    if (player1Movement) player1Movement->SetEnabled(true);
    // The opponent's controller is switched on only now, so it cannot act while the level card is
    // showing.
    EnableAIOpponent();
    if (player2Movement) player2Movement->SetEnabled(true);
}

void WinnerController::EnableAIOpponent() {
    if (PlayerMovement* p2 = player2Movement.get())
        if (auto* ai = p2->gameObject().GetComponent<PlayerAIController>()) ai->SetEnabled(true);
}

void WinnerController::PlayRoundSound() {
    GameManager* state = GameManager::Instance(world());
    if (!state) return;
    // Tested before the round number, so a sudden-death round rings its bell whatever its count.
    if (state->isSuddenDeath) {
        if (DialogAudioController* dialog = dialogAudioController.get())
            MatchObjects::PostEffectOn(world(), &SoundEffectAudioController::Play_Bell_2x, dialog->gameObject());
        else
            Log().Error("WinnerController: dialogAudioController is not set; the sudden-death bell cannot sound.");
    } else if (state->roundCount >= 1 && state->roundCount <= 3) {
        MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Bell_2x);
    }
}

// Round-result cards -----------------------------------------------------------------------

void WinnerController::SetCardTexts(std::string_view text, int scorer) {
    // The cards keep the texts as written; only the scorer's name is drawn in the
    // colour that player wears everywhere else.
    std::optional<Color> tint;
    // For any other scorer the tint stays empty, which is how a draw and the opening card pass
    // through the same code.
    if (scorer == 1 || scorer == 2) tint = PlayerColors::OnScreen(world(), scorer);
    for (const Ref<Text>* card : {&playerOneText, &playerTwoText}) {
        MatchObjects::SetText(*card, text);
        MatchObjects::TintTaggedRuns(*card, tint);
    }
}

void WinnerController::ShowResultCards(const char* text, int scorer) {
    MatchObjects::Trigger(playerOneAnimator, "MoveIn");
    MatchObjects::Trigger(playerTwoAnimator, "MoveIn");
    SetCardTexts(text, scorer);
}

// Reads the points as they stand, so the caller of a win routine must have added the new point
// already.
void WinnerController::RecordRound(int scorer) {
    MatchRecord* record = MatchRecord::Instance(world());
    GameManager* state = GameManager::Instance(world());
    if (!record || !state) return;
    GameController* gc = gameController.get();
    // A time-out matters only when somebody scored; a round that runs out level is still recorded
    // as a draw. Without a GameController a win counts as a knock-out.
    bool timeOut = gc && gc->timerHasReachedZero;
    MatchRecord::Ending ending = scorer == 0 ? MatchRecord::Ending::Draw
                                 : timeOut   ? MatchRecord::Ending::TimeOut
                                             : MatchRecord::Ending::KnockOut;
    record->EndRound(ending, scorer, state->p1Points, state->p2Points);
}

void WinnerController::Reset() {
    MatchObjects::Trigger(playerOneAnimator, "MoveOut");
    MatchObjects::Trigger(playerTwoAnimator, "MoveOut");
}

Routine WinnerController::PlayerOneWin() {
    GameManager* state = GameManager::Instance(world());
    // Without the shared state the sequence ends here, with no card and no decision.
    if (!state) co_return;
    if (p1UIController) p1UIController->UpdateWinCount(state->p1Points);
    if (p2UIController) p2UIController->UpdateWinCount(state->p2Points);
    // Set before the first wait, so that against the computer RoundIsBeingFought turns false at
    // once and a lost focus no longer pauses.
    player1Win = true;
    RecordRound(1);
    if (state->isAIMode) {
        if (GameObject* p1 = Find("PlayerOne"))
            if (auto* health = p1->GetComponent<PlayerHealth>()) state->storedHealth = health->currentHealth;
    }
    // The health is stored above, before the card and its waits, so it is the value at the moment
    // of winning.
    ShowResultCards(kP1ScoresText, 1);
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Bell_4x);
    co_await StartCoroutine(ResultThenDecision());
}

Routine WinnerController::PlayerTwoWin() {
    Ref<WinnerController> self(this);
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Bell_4x);
    GameManager* state = GameManager::Instance(world());
    if (!state) co_return;
    RecordRound(2);
    // One loss to the computer ends the match whatever the points say, so the result card, the win
    // counts and ResetGame are all skipped.
    if (state->isAIMode) {
        // The computer opponent has won the match: straight to its celebration.
        co_await WaitForSecondsRealtime(kResultSeconds);
        if (!self) co_return;
        StartCoroutine(PlayerTwoDance());
        co_return;
    }
    if (p1UIController) p1UIController->UpdateWinCount(state->p1Points);
    if (p2UIController) p2UIController->UpdateWinCount(state->p2Points);
    player2Win = true;
    ShowResultCards(kP2ScoresText, 2);
    co_await StartCoroutine(ResultThenDecision());
}

Routine WinnerController::Draw() {
    // RecordRound tests for the GameManager itself, so this routine needs no test of its own.
    RecordRound(0);
    ShowResultCards(kDrawText, 0);
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Bell_2x);
    co_await StartCoroutine(ResultThenDecision());
}

Routine WinnerController::ResultThenDecision() {
    co_await WaitForSecondsRealtime(kResultSeconds);
    // The cards must be sent out before the next wait, which gives them their second to leave the
    // view.
    Reset();
    co_await WaitForSecondsRealtime(kResultOutSeconds);
    // Started but not awaited, so this routine and the win or draw routine waiting on it finish
    // before the decision falls.
    StartCoroutine(ResetGame());
}

// The match decision ------------------------------------------------------------------------

Routine WinnerController::ResetGame() {
    co_await WaitForSecondsRealtime(kDecisionSeconds);
    MatchObjects::SetActive(winnerPanel, false);
    for (auto& panel : playerPanels) MatchObjects::SetActive(panel, true);
    GameManager* state = GameManager::Instance(world());
    if (!state) co_return;
    // The match goes to three points. At 3-1 the first player dances; at 1-0 the next round is
    // loaded; at 2-2 in a two-player battle it is loaded and SuddenDeath is called as well.
    if (state->p1Points > 2) {
        StartCoroutine(PlayerOneDance());
    } else if (state->p2Points > 2) {
        StartCoroutine(PlayerTwoDance());
    } else if (GameController* gc = gameController.get()) {
        // Reached only when nobody has three points, which includes a draw that left the score
        // unchanged.
        gc->RestartGame();
        // Set before the reloaded scene starts, so the next round is sudden death.
        if (state->p1Points == 2 && state->p2Points == 2 && !state->isAIMode) gc->SuddenDeath();
    } else {
        Log().Error("WinnerController: gameController is not set; the next round cannot be loaded.");
    }
}

}  // namespace td
