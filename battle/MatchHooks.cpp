/*
 * Connects battle code to the match controller, the loadout and the computer opponent. The Find
 * functions return references that callers pass back to the timer, block and point hooks, which
 * resolve them on every call and change nothing when the object is gone. The practice hooks have
 * empty bodies or return false.
 */
#include "battle/MatchHooks.h"

#include "battle/PlayerMovement.h"
#include "match/GameController.h"
#include "match/LoadOutManager.h"
#include "match/WinnerController.h"
#include "platform/core/World.h"

// The computer opponent is built separately: until its header exists the battle
// has no AI to hand PlayerTwo's controller to.
#if __has_include("battle/PlayerAIController.h")
#include "battle/PlayerAIController.h"
#define TD_HAVE_AI_CONTROLLER 1
#endif

namespace td::match {

Ref<GameController> FindGameController(World& world) {
    return world.FindObjectOfType<GameController>();
}

Ref<WinnerController> FindWinnerController(World& world) {
    return world.FindObjectOfType<WinnerController>();
}

bool TimerHasReachedZero(const Ref<GameController>& gc) {
    GameController* g = gc.get();
    // Without a controller the clock never counts as run out.
    return g && g->timerHasReachedZero;
}

void StopRoundTimer(const Ref<GameController>& gc) {
    if (GameController* g = gc.get()) g->startTimer = false;
}

void CountBlock(const Ref<GameController>& gc, bool playerOne) {
    if (GameController* g = gc.get()) {
        if (playerOne) g->player1BlockCount += 1;
        else g->player2BlockCount += 1;
    }
}

void AwardPoints(const Ref<GameController>& gc, int toPlayer, int points) {
    if (GameController* g = gc.get()) {
        // Every value other than 1 credits player 2, so callers must pass exactly 1 or 2.
        if (toPlayer == 1) g->AwardPointToPlayer1(points);
        else g->AwardPointToPlayer2(points);
    }
}

bool ChosenMusicCode(World& world, std::string& out) {
    LoadOutManager* l = LoadOutManager::Instance(world);
    // With three codes, indices 0 to 2 pass; -1 or 3 returns false and leaves the output string
    // unchanged.
    if (!l || l->musicIndex < 0 || l->musicIndex >= static_cast<int>(l->musicCodes.size())) return false;
    out = l->musicCodes[static_cast<size_t>(l->musicIndex)];
    return true;
}

Ref<PlayerAIController> AttachAIController([[maybe_unused]] GameObject& player, [[maybe_unused]] PlayerMovement& movement) {
#ifdef TD_HAVE_AI_CONTROLLER
    if (auto* ai = player.GetComponent<PlayerAIController>()) {
        // Set here, the controller need not be looked up when the opponent starts.
        ai->playerMovement = &movement;
        return ai;
    }
#endif
    return nullptr;
}

}  // namespace td::match

namespace td::practice {

void CountTrainingBlock(World&) {}
void DummyReturnFire(World&, BulletScript&) {}
void ResetDummyReflectCount(World&) {}
bool DamageTarget(GameObject&, float) { return false; }
void HandPowerShot(World&, GameObject&) {}

}  // namespace td::practice
