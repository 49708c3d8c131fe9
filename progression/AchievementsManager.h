// Play milestones: battles played, training rallies, targets destroyed in one
// visit to the shooting range, the first win against the computer. Each counter
// and flag lives in the local store and is flushed the moment it changes (a crash
// or a kill never loses what the player earned); each milestone is reached once
// ever and grants a reward box while some cosmetic is still locked. One instance
// for the whole run; the match and the practice rooms reach it through MatchEvents.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string_view>
#include <vector>

namespace td {

class GameController;
struct Scene;
enum class LoadSceneMode;

class AchievementsManager : public Component {
public:
    std::vector<int> trainingModeRalliesThresholds{5, 50, 100};
    std::vector<int> battlesPlayedThresholds{100, 250, 500};
    int targetsDestroyedThreshold = 10;
    // The match controller of the last battle-type scene loaded.
    Ref<GameController> gameController;

    static AchievementsManager* Instance(const World& world);

    // "BattlesPlayed" + 1, then its milestones.
    void CheckBattleCount();
    // Adds the blocks of this scene not counted yet to "TrainingModeRallies", then
    // its milestones: called every frame, each block still counts once.
    void CheckTrainingRally(int player1BlockCount);
    // "TargetsDestroyed" back to 0 (a visit to the range begins).
    void ClearTargetCount();
    // "TargetsDestroyed" + 1, then its milestone.
    void CheckTargetDestroyed();
    void CheckTargetDestroyedAchievement(int currentValue);
    // The "AIBattleWin" milestone on its first call.
    void CheckAIBattleWin();
    void SaveAchievements();
    // Reaches every threshold of `thresholds` that `currentValue` has passed and
    // whose flag is still open: several in one call, each with its own box.
    void CheckForAchievements(int currentValue, const std::vector<int>& thresholds, std::string_view prefix);

    void OnSceneLoaded(const Scene& scene, LoadSceneMode mode);

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Marks the milestone reached and grants its box; false when it was reached before.
    bool Reach(std::string_view prefix, int threshold, int currentValue);
    void GrantBox(bool logAllUnlocked);
    // Blocks of the current scene already in the stored rally total.
    int countedBlocks_ = 0;
};

}  // namespace td
