// What the match flow and the practice rooms ask of progression (the catalogue,
// the reward box, the milestones). The match raises these and never names who
// listens: progression components subscribe, the loadout component to CheckItems,
// the reward box to OnLootBoxOpened, the achievements manager to the counters.
// With nobody listening the defaults hold. One hub per world.
#pragma once

#include "platform/core/Event.h"

namespace td {

class World;

struct MatchEvents {
    static MatchEvents& Of(World& world);

    // LoadOutController::CheckItems: whether some cosmetic is still locked.
    Event<bool&> checkItems;
    // LootBoxUnlocker::OnLootBoxOpened: the modal is up; the box draws and shows
    // its reward, and answers whether it unlocked something.
    Event<bool&> onLootBoxOpened;
    // AchievementsManager::CheckBattleCount: a match was played to its celebration.
    Event<> checkBattleCount;
    // AchievementsManager::CheckTrainingRally with the first player's blocks in this scene.
    Event<int> checkTrainingRally;
    // AchievementsManager::ClearTargetCount: a visit to the shooting range began.
    Event<> clearTargetCount;
    // AchievementsManager::CheckTargetDestroyed: a range target fell (before the range counts it).
    Event<> checkTargetDestroyed;

    // Default: nothing is locked.
    bool CheckItems() {
        bool locked = false;
        checkItems.Invoke(locked);
        return locked;
    }
    // Default: no box in the scene, nothing unlocked.
    bool OnLootBoxOpened() {
        bool unlocked = false;
        onLootBoxOpened.Invoke(unlocked);
        return unlocked;
    }
    void CheckBattleCount() { checkBattleCount.Invoke(); }
    void CheckTrainingRally(int player1BlockCount) { checkTrainingRally.Invoke(player1BlockCount); }
    void ClearTargetCount() { clearTargetCount.Invoke(); }
    void CheckTargetDestroyed() { checkTargetDestroyed.Invoke(); }
};

}  // namespace td
