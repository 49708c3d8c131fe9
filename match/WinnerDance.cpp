// The winner's celebration (WinnerController's second half): the arena is
// cleared, the winner's camera and panel come up, the dancer performs the
// chosen war dance in the winner's colour, and the end-of-match menu follows.
#include "battle/ShotKind.h"
#include "match/MatchEvents.h"
#include "match/WinnerController.h"

#include "battle/GameManager.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/UIController.h"
#include "battle/VFXController.h"
#include "match/GameController.h"
#include "match/LoadOutManager.h"
#include "match/MatchObjects.h"
#include "match/MatchRecord.h"
#include "match/PlayerColors.h"
#include "audio/SoundEffectAudioController.h"
#include "battle/RainbowColors.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"


#include <cmath>

namespace td {

namespace {
// Counted in real time, so the time scale doesn't stretch it.
constexpr float kMenuDelaySeconds = 1;    // dance before the menu, unscaled
constexpr float kSlowMotionDelay = 2;     // menu up before slow motion, unscaled
constexpr float kCelebrationSlowMotion = 0.5f;
// One way only: a full flash, in and out, takes twice this, half a game second.
constexpr float kHeaderFadeSeconds = 0.25f;


// Returns null when the movement reference is empty or its object has no PlayerHealth, so callers
// test the result before reading a colour from it.
PlayerHealth* HealthOf(const Ref<PlayerMovement>& movement) {
    PlayerMovement* m = movement.get();
    return m ? m->gameObject().GetComponent<PlayerHealth>() : nullptr;
}
}  // namespace

void WinnerController::SetActive(const Ref<GameObject>& go, bool on) { MatchObjects::SetActive(go, on); }

// Switches the camera's whole game object, so anything else on that object goes on or off with it.
void WinnerController::SetCameraActive(const Ref<Camera>& cam, bool on) {
    if (Camera* c = cam.get()) c->gameObject().SetActive(on);
}

// The charge effects of both players are destroyed through the VFXController of players[0] alone,
// while each charge sound is stopped on its own player's movement. Both dance routines call this
// before the player objects are deactivated.
void WinnerController::StopChargesOfBothPlayers() {
    if (!players.empty() && players[0]) {
        if (auto* vfx = players[0]->GetComponent<VFXController>()) {
            vfx->DestroyP1ChargeEffect();
            vfx->DestroyP2ChargeEffect();
        }
    }
    if (player1Movement) player1Movement->StopChargeUpHighSound();
    if (player2Movement) player2Movement->StopChargeUpHighSound();
}

// Finds shots by the tag of each entry in kShotKinds, so a shot whose tag isn't in that table
// stays in the arena.
void WinnerController::ClearAnyProjectiles() {
    for (const ShotKindNames& kind : kShotKinds)
        for (GameObject* shot : FindGameObjectsWithTag(kind.projectileTag)) Destroy(*shot);
}

// Puts the name and score on the header and the panel labels. The header's opacity then belongs to
// FlashPlayerHeader, while the other labels stay fully opaque.
void WinnerController::ShowWinner(const char* name, Color color) {
    if (Text* header = playerHeader.get()) {
        header->color = color;
        header->text = name;
        // The flash loops until stopped, so a second call without this would leave two routines
        // writing different alphas to the same header.
        StopCoroutine(headerFlash_);
        headerFlash_ = StartCoroutine(FlashPlayerHeader());
    }
    for (auto& label : winnerNames) {
        MatchObjects::SetText(label, name);
        if (Text* t = label.get()) t->color = color.WithAlpha(1);
    }
    std::string score = ScoreLine();
    for (auto& label : finalScores) MatchObjects::SetText(label, score);
}

// Builds one rich-text line with P1 on the left. At 3 to 1 against the computer it reads "P1  3 –
// 1  AI", where only P1 carries a colour tag; with two players P2 is tagged as well. Without a
// GameManager the line is empty.
std::string WinnerController::ScoreLine() const {
    GameManager* state = GameManager::Instance(world());
    if (!state) return {};
    bool againstComputer = state->isAIMode;
    std::string two = againstComputer ? "AI" : "<color=" + PlayerColors::Hex(PlayerColors::OnScreen(world(), 2)) + ">P2</color>";
    return "<color=" + PlayerColors::Hex(PlayerColors::OnScreen(world(), 1)) + ">P1</color>  " + std::to_string(state->p1Points) +
           " \u2013 " + std::to_string(state->p2Points) + "  " + two;
}

// Changes alpha only. CycleColors does the opposite and keeps the alpha, so the two routines can
// work on the same header without undoing each other.
void WinnerController::SetPlayerHeaderAlpha(float alpha) {
    if (Text* header = playerHeader.get()) header->color = header->color.WithAlpha(alpha);
}

void WinnerController::SetPlayerDance(std::string_view danceName) {
    if (Animator* a = danceAnimator.get()) a->SetTrigger(danceName);
}

// Sets the whole scene in one go, without waiting. It serves both the direct path from
// PlayerOneDance and the one that resumes after the reward box; resetProgress is the one
// difference between them.
void WinnerController::StageFirstPlayerWin(bool resetProgress) {
    if (MatchRecord* record = MatchRecord::Instance(world())) record->SetWinner("P1");
    if (GameController* gc = gameController.get()) gc->ClearBoxes();
    ClearAnyProjectiles();
    // Back to normal speed for the first part of the dance; MenuThenSlowMotion lowers it again
    // later.
    Time().timeScale = 1;
    for (auto& panel : playerPanels) SetActive(panel, false);
    SetCameraActive(playerOneWinCamera, true);
    SetCameraActive(playerTwoWinCamera, false);
    SetCameraActive(mainCamera, false);
    if (GameObject* panel = winnerPanel.get()) {
        panel->SetActive(true);
        MatchObjects::SetTurn(*panel, {0, 0, 0});
    }
    ShowWinner("P1", PlayerColors::OnScreen(world(), 1));
    // Read the colour before the players are hidden (it is a field, so order is free).
    PlayerHealth* health = HealthOf(player1Movement);
    for (auto& p : players) SetActive(p, false);
    SetActive(danceModel, true);
    if (danceMaterial) {
        // The dancer glows in the player's own setColor, while the texts use the colour
        // PlayerColors::OnScreen returns, so the two need not match exactly.
        if (health) danceMaterial->SetColor("_EmissionColor", health->setColor);
        if (resetProgress) danceMaterial->SetFloat("_progress", 0);
    }
    if (GameObject* dancer = danceModel.get()) {
        if (p1DancePosition) dancer->transform.SetPosition(p1DancePosition->transform.position());
        dancer->transform.SetEulerAngles({0, 0, 0});
    }
    if (LoadOutManager* loadout = LoadOutManager::Instance(world())) loadout->GetPlayerDance();
}

// Ends the fight (no pausing, bell, charges and player UI off), then either leaves the screen to
// the reward box or starts the celebration. When the box takes over, the routine ends before any
// staging: cameras, panels and time scale stay as they are until ContinuePlayerOneDance runs.
Routine WinnerController::PlayerOneDance() {
    canPause = false;
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Bell_6x);
    StopChargesOfBothPlayers();
    MatchObjects::SetActive(p1UIController.get(), false);
    MatchObjects::SetActive(p2UIController.get(), false);
    GameManager* state = GameManager::Instance(world());
    // The win against the computer grants a reward box while anything is locked;
    // closing it continues with ContinuePlayerOneDance. A box that opened nothing
    // lets the celebration go on at once.
    GameController* gc = gameController.get();
    // The order of the tests matters: ShowBoomBoxModal comes last because calling it may open the
    // box, so it must run only against the computer and when CheckItems says there is something to
    // win.
    if (state && state->isAIMode && gc && MatchEvents::Of(world()).CheckItems() && gc->ShowBoomBoxModal()) co_return;
    co_await StartCoroutine(FirstPlayerCelebration(true));
}

// After the reward box: the dancer keeps its dissolve as the box left it.
Routine WinnerController::ContinuePlayerOneDance() { return FirstPlayerCelebration(false); }

Routine WinnerController::FirstPlayerCelebration(bool resetProgress) {
    StageFirstPlayerWin(resetProgress);
    co_await StartCoroutine(MenuThenSlowMotion(false));
}

// The tail shared by both winners. Measured in real seconds from its start, the menu comes up at 1
// and slow motion sets in at 1 + 2 = 3.
Routine WinnerController::MenuThenSlowMotion(bool turnForSecondPlayer) {
    co_await WaitForSecondsRealtime(kMenuDelaySeconds);
    if (GameObject* menu = menuPanel.get()) {
        menu->SetActive(true);
        if (turnForSecondPlayer) {
            Vec3 own = transform().eulerAngles();
            // Keeps this object's own x and y angles and sets z to 180, which turns the menu
            // upside down for the player across the screen. Otherwise the menu keeps the turn it
            // already has.
            MatchObjects::SetTurn(*menu, {own.x, own.y, 180});
        }
    }
    // The match is over and its menu is up: a headless run may stop here.
    world().counters().Add("matchesFinished");
    co_await WaitForSecondsRealtime(kSlowMotionDelay);
    // From here on, waits and fades in game seconds take twice as long in real time: a header fade
    // of 0.25 lasts half a real second, and CycleColors changes colour half as often.
    Time().timeScale = kCelebrationSlowMotion;
    MatchEvents::Of(world()).CheckBattleCount();
}

// Covers two winners, the second player and the computer, told apart by isAIMode; without a
// GameManager the second player is assumed. Unlike PlayerOneDance it has no reward box branch, so
// the staging always follows at once.
Routine WinnerController::PlayerTwoDance() {
    GameManager* state = GameManager::Instance(world());
    bool againstComputer = state && state->isAIMode;
    if (MatchRecord* record = MatchRecord::Instance(world())) record->SetWinner(againstComputer ? "AI" : "P2");
    canPause = false;
    MatchObjects::PostEffect(world(), &SoundEffectAudioController::Play_Bell_6x);
    StopChargesOfBothPlayers();
    if (GameController* gc = gameController.get()) gc->ClearBoxes();
    ClearAnyProjectiles();
    Time().timeScale = 1;
    for (auto& panel : playerPanels) SetActive(panel, false);
    SetCameraActive(playerOneWinCamera, false);
    SetCameraActive(mainCamera, false);
    SetCameraActive(playerTwoWinCamera, true);
    if (againstComputer && playerTwoWinCamera) {
        // The computer's win is watched by the first player: upright for them.
        Vec3 e = playerTwoWinCamera->transform().eulerAngles();
        playerTwoWinCamera->transform().SetEulerAngles({e.x, e.y, 0});
    }
    // Two players: the panel and the menu read from the second player's side.
    Vec3 own = transform().eulerAngles();
    // A roll of 180 makes the panel upright for the second player; against the computer the roll
    // is 0, since only the first player is looking.
    Vec3 panelTurn{own.x, own.y, againstComputer ? 0.0f : 180.0f};
    if (GameObject* panel = winnerPanel.get()) {
        panel->SetActive(true);
        MatchObjects::SetTurn(*panel, panelTurn);
    }
    // The computer wears its dancer's rainbow (CycleColors goes on from here).
    ShowWinner(againstComputer ? "AI" : "P2",
               againstComputer ? PlayerColors::Readable(emissionColors[static_cast<size_t>(currentColorIndex)]) : PlayerColors::OnScreen(world(), 2));
    PlayerHealth* health = HealthOf(player2Movement);
    for (auto& p : players) SetActive(p, false);
    SetActive(danceModel, true);
    if (danceMaterial) {
        // Against the computer this is only a starting colour, which CycleColors overwrites.
        if (health) danceMaterial->SetColor("_EmissionColor", health->setColor);
        danceMaterial->SetFloat("_progress", 0);
    }
    if (GameObject* dancer = danceModel.get()) {
        if (p2DancePosition) dancer->transform.SetPosition(p2DancePosition->transform.position());
        // Half a turn from the first player's dancer, which stands at 0.
        dancer->transform.SetEulerAngles({0, 180, 0});
    }
    if (LoadOutManager* loadout = LoadOutManager::Instance(world())) loadout->GetPlayerDance();
    // Started after ShowWinner, so the cycle moves on from the colour the name was just given.
    if (againstComputer) colorCyclingCoroutine = StartCoroutine(CycleColors());
    co_await StartCoroutine(MenuThenSlowMotion(!againstComputer));
}

Routine WinnerController::FlashPlayerHeader() {
    Ref<WinnerController> self(this);
    while (true) {
        for (int fade = 0; fade < 2; ++fade) {
            float elapsed = 0;
            // Elapsed starts at 0, so each fade waits at least one frame and the endless outer
            // loop can't spin without yielding.
            while (elapsed < kHeaderFadeSeconds) {
                // The controller may be destroyed while the routine waits, so this is tested after
                // every resume, before any member is touched.
                if (!self) co_return;
                elapsed += Time().deltaTime;
                // The last pass carries elapsed to or past the full time; clamping makes the fade
                // end on exactly 1 or 0.
                float part = Clamp01(elapsed / kHeaderFadeSeconds);
                SetPlayerHeaderAlpha(fade == 0 ? part : 1 - part);
                co_await NextFrame();
            }
        }
    }
}

// Steps the dancer through emissionColors, one colour every colorCycleInterval game seconds, for
// as long as the controller exists.
Routine WinnerController::CycleColors() {
    Ref<WinnerController> self(this);
    while (self) {
        // Never a colour that reads as the human's; the winner's name follows the dancer.
        PlayerHealth* human = HealthOf(player1Movement);
        // The human's colour is read anew at each step; when there is no PlayerHealth, Clear
        // stands in for it.
        currentColorIndex = NextRainbowIndex(emissionColors, currentColorIndex, human ? human->setColor : Color::Clear());
        Color c = emissionColors[static_cast<size_t>(currentColorIndex)];
        if (danceMaterial) danceMaterial->SetColor("_EmissionColor", c);
        Color shown = PlayerColors::Readable(c);
        // The alpha is left as the running flash set it; writing a full one here would make the
        // header jump in mid-fade.
        if (Text* header = playerHeader.get()) header->color = shown.WithAlpha(header->color.a);
        for (auto& label : winnerNames)
            if (Text* t = label.get()) t->color = shown;
        co_await WaitForSeconds(colorCycleInterval);
    }
}

}  // namespace td
