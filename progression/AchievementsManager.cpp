/*
 * Turns match and practice events into stored counters and one-time rewards. Awake hooks up the
 * handlers; those that count add to a number in the local store and compare the new value with
 * their thresholds through Reach, which sets a flag per threshold so that a later pass grants
 * nothing. The first win against the computer skips Reach, having a flag of its own and no
 * counter. Both ways end in GrantBox.
 */
#include "progression/AchievementsManager.h"

#include "match/GameController.h"
#include "match/LoadOutManager.h"
#include "match/MatchEvents.h"
#include "platform/core/Persistence.h"
#include "platform/core/SceneManager.h"
#include "platform/store/LocalStore.h"
#include "progression/ProgressKeys.h"
#include "progression/ProgressRecord.h"

namespace td {

namespace keys = progress_keys;

AchievementsManager* AchievementsManager::Instance(const World& world) { return world.services().Get<AchievementsManager>(); }

void AchievementsManager::Awake() {
    // A copy that came with a reloaded scene: the first instance stays.
    if (!ClaimInstance(*this)) return;
    // Reached only by the instance that stays, so a discarded copy adds no listeners here and its
    // handlers don't count an event a second time.
    Scenes().sceneLoaded.AddListener(*this, [this](const Scene& s, LoadSceneMode m) { OnSceneLoaded(s, m); });
    MatchEvents& match = MatchEvents::Of(world());
    match.checkBattleCount.AddListener(*this, [this] { CheckBattleCount(); });
    match.checkTrainingRally.AddListener(*this, [this](int blocks) { CheckTrainingRally(blocks); });
    match.clearTargetCount.AddListener(*this, [this] { ClearTargetCount(); });
    match.checkTargetDestroyed.AddListener(*this, [this] { CheckTargetDestroyed(); });
}

void AchievementsManager::OnSceneLoaded(const Scene& scene, LoadSceneMode) {
    // A new scene has a new match controller whose blocks start at 0.
    countedBlocks_ = 0;
    // Scenes of other kinds leave the earlier reference in place; GrantBox checks it before use.
    if (LoadOutManager::IsBattleScene(scene.name)) gameController = FindObjectOfType<GameController>();
}

void AchievementsManager::CheckBattleCount() {
    int count = Store().GetInt(keys::kBattlesPlayed, 0) + 1;
    Store().SetInt(keys::kBattlesPlayed, count);
    Store().Save();
    CheckForAchievements(count, battlesPlayedThresholds, keys::kBattlesPlayedPrefix);
}

void AchievementsManager::CheckTrainingRally(int player1BlockCount) {
    // The caller passes a running total, so only the difference is added: with 3 blocks counted, a
    // call with 5 adds 2, and the next call with 5 returns before touching the store.
    int fresh = player1BlockCount - countedBlocks_;
    if (fresh <= 0) return;
    countedBlocks_ = player1BlockCount;
    int total = Store().GetInt(keys::kTrainingModeRallies, 0) + fresh;
    Store().SetInt(keys::kTrainingModeRallies, total);
    Store().Save();
    CheckForAchievements(total, trainingModeRalliesThresholds, keys::kTrainingRallyPrefix);
}

void AchievementsManager::ClearTargetCount() {
    Store().SetInt(keys::kTargetsDestroyed, 0);
    Store().Save();
}

void AchievementsManager::CheckTargetDestroyed() {
    int count = Store().GetInt(keys::kTargetsDestroyed, 0) + 1;
    Store().SetInt(keys::kTargetsDestroyed, count);
    Store().Save();
    CheckTargetDestroyedAchievement(count);
}

// The counter starts over with ClearTargetCount but the flag stays: with the default threshold of
// 10, reaching 10 again after a clear grants no second box.
void AchievementsManager::CheckTargetDestroyedAchievement(int currentValue) {
    Reach(keys::kTargetsDestroyedPrefix, targetsDestroyedThreshold, currentValue);
}

void AchievementsManager::CheckAIBattleWin() {
    if (Store().GetInt(keys::kAIBattleWin, 0) != 0) return;
    Store().SetInt(keys::kAIBattleWin, 1);
    Store().Save();
    ProgressRecord::Of(world()).milestones.emplace_back(keys::kAIBattleWin);
    Log().Info("Achievement unlocked: AI Battle Win");
    GrantBox(false);
}

void AchievementsManager::SaveAchievements() { Store().Save(); }

void AchievementsManager::CheckForAchievements(int currentValue, const std::vector<int>& thresholds, std::string_view prefix) {
    // With the default rally thresholds and a total of 50, the 5 stops at its flag if that is
    // already set, 50 is reached, and 100 returns false at once.
    for (int threshold : thresholds) Reach(prefix, threshold, currentValue);
}

bool AchievementsManager::Reach(std::string_view prefix, int threshold, int currentValue) {
    // Below the threshold first: most calls end here, before a key is built.
    if (currentValue < threshold) return false;
    std::string key = MilestoneKey(prefix, threshold);
    if (Store().GetInt(key, 0) != 0) return false;
    Log().Info("Checking for Achievement");
    // The flag is stored before the box is granted, so a run that ends in between does not grant
    // the same milestone twice.
    Store().SetInt(key, 1);
    Store().Save();
    ProgressRecord::Of(world()).milestones.emplace_back(key);
    Log().Info("Achievement unlocked: " + key);
    GrantBox(true);
    return true;
}

void AchievementsManager::GrantBox(bool logAllUnlocked) {
    // The scene's loadout component answers (nothing is locked without one).
    if (MatchEvents::Of(world()).CheckItems()) {
        if (logAllUnlocked) Log().Info("Not all items are unlocked. Showing BoomBoxModal.");
        if (GameController* gc = gameController.get()) gc->ShowBoomBoxModal();
    } else if (logAllUnlocked) {
        Log().Info("All items are unlocked.");
    }
}

// Every change is flushed where it happens; these stay for what others left pending.
void AchievementsManager::OnApplicationPause(bool paused) {
    if (paused) Store().Save();
}

void AchievementsManager::OnApplicationQuit() { Store().Save(); }

}  // namespace td
