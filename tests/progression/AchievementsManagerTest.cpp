// The milestones: thresholds reached once ever, several in one call, a box per
// milestone while something is locked, the rally total growing by each block
// once, and every counter and flag flushed where it changes.
#include "tests/progression/ProgressKit.h"

#include "progression/MilestoneThresholds.h"
#include "progression/ProgressRecord.h"

#include <nlohmann/json.hpp>

namespace td::test {
namespace {

// Tests count boxes by this log line, which appears when a box is opened while something is still
// locked.
constexpr const char* kBoxLog = "Not all items are unlocked. Showing BoomBoxModal.";

TEST(AchievementsManager, IsOneInstanceForTheWholeRun) {
    ProgressKit k;
    AchievementsManager* first = &k.achievements();
    // Two scene changes give a second manager the chance to appear. The pointer check shows that
    // the first one survived, and the count that no copy stands beside it.
    k.Load(ProgressKit::kRoom);
    k.Load("Play Menu");
    EXPECT_EQ(AchievementsManager::Instance(k.world), first);
    EXPECT_EQ(k.world.FindObjectsOfType<AchievementsManager>().size(), 1u);
}

TEST(AchievementsManager, BattleMilestonesAtTheirThresholdsOnceEach) {
    struct Case {
        int storedBefore;
        const char* reached;  // nullptr: none
    };
    // The call adds one to the stored count before comparing, so 99 becomes 100 and reaches the
    // first milestone, while 98 becomes 99 and reaches none. From 600 nothing is left, as all
    // three flags are set by then.
    const Case cases[] = {{98, nullptr}, {99, "BATTLES_PLAYED_100"}, {249, "BATTLES_PLAYED_250"}, {499, "BATTLES_PLAYED_500"}, {600, nullptr}};
    ProgressKit k;
    int boxes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.storedBefore));
        // The count is overwritten in the store between cases, which works because the manager
        // reads it from there on each check.
        k.store().SetInt("BattlesPlayed", c.storedBefore);
        k.achievements().CheckBattleCount();
        EXPECT_EQ(k.store().GetInt("BattlesPlayed"), c.storedBefore + 1);
        if (c.reached) {
            EXPECT_EQ(k.store().GetInt(c.reached), 1);
            ++boxes;
        }
        EXPECT_EQ(k.world.log().CountText(kBoxLog), boxes);
        k.StepGame(4);
        k.Tap();
    }
    // Back below a threshold and up again: a flag, once set, is never set again.
    k.store().SetInt("BattlesPlayed", 99);
    // 99 becomes 100 again, but BATTLES_PLAYED_100 is already set, so the number of boxes stays
    // the same.
    k.achievements().CheckBattleCount();
    EXPECT_EQ(k.world.log().CountText(kBoxLog), boxes);
    EXPECT_EQ(ProgressRecord::Of(k.world).milestones.size(), 3u);
}

TEST(AchievementsManager, OneCallCanReachSeveralMilestonesEachWithItsBox) {
    ProgressKit k;
    k.store().SetInt("TrainingModeRallies", 4);
    int before = k.UnlockedCount();
    // 4 stored plus 56 new blocks make 60, which passes 5 and 50 in one call and stops short of
    // 100. Two milestones mean two boxes and two more unlocked items.
    k.achievements().CheckTrainingRally(56);
    EXPECT_EQ(k.store().GetInt("TrainingModeRallies"), 60);
    EXPECT_EQ(k.store().GetInt("TRAINING_MODE_RALLY_5"), 1);
    EXPECT_EQ(k.store().GetInt("TRAINING_MODE_RALLY_50"), 1);
    EXPECT_EQ(k.store().GetInt("TRAINING_MODE_RALLY_100"), 0);
    EXPECT_EQ(k.world.log().CountText(kBoxLog), 2);
    EXPECT_EQ(k.UnlockedCount(), before + 2);
}

TEST(AchievementsManager, TheRallyTotalGrowsByEachBlockOnceHoweverOftenItIsChecked) {
    ProgressKit k;
    GameController& gc = k.gc();
    // The match controller checks every frame in the training room.
    for (int blocks = 1; blocks <= 4; ++blocks) {
        gc.player1BlockCount = blocks;
        // Thirty frames check the same block count thirty times, yet the total may grow by only
        // one. Adding the count on each check would give 30 after the first block.
        k.Step(30);
        EXPECT_EQ(k.store().GetInt("TrainingModeRallies"), blocks);
    }
    // A new visit starts its blocks at 0 and adds to the same total.
    k.Load(ProgressKit::kRoom);
    // The controller is fetched again, because `gc` refers to the one from the scene that was just
    // replaced. Two blocks on top of the stored 4 give 6, which passes the milestone at 5.
    k.gc().player1BlockCount = 2;
    k.Step(10);
    EXPECT_EQ(k.store().GetInt("TrainingModeRallies"), 6);
    EXPECT_EQ(k.store().GetInt("TRAINING_MODE_RALLY_5"), 1);
    EXPECT_EQ(k.world.log().CountText("Achievement unlocked: TRAINING_MODE_RALLY_5"), 1);
}

TEST(AchievementsManager, TenTargetsInOneVisitOnceEver) {
    ProgressKit k;
    AchievementsManager& a = k.achievements();
    a.ClearTargetCount();
    // Nine targets must leave the flag unset; the tenth sets it and opens the box.
    for (int i = 0; i < 9; ++i) a.CheckTargetDestroyed();
    EXPECT_EQ(k.store().GetInt("TARGETS_DESTROYED_10"), 0);
    a.CheckTargetDestroyed();
    EXPECT_EQ(k.store().GetInt("TARGETS_DESTROYED_10"), 1);
    EXPECT_EQ(k.world.log().CountText(kBoxLog), 1);
    // The next visit counts from 0 and never reaches it again.
    a.ClearTargetCount();
    // The default of -1 tells a stored 0 from a missing key, so this proves that the clearing
    // wrote the value.
    EXPECT_EQ(k.store().GetInt("TargetsDestroyed", -1), 0);
    // Twelve targets pass ten a second time, and the flag from the first visit holds the box back.
    for (int i = 0; i < 12; ++i) a.CheckTargetDestroyed();
    EXPECT_EQ(k.world.log().CountText(kBoxLog), 1);
}

TEST(AchievementsManager, WithEverythingUnlockedAMilestoneIsMarkedButGrantsNothing) {
    ProgressKit k;
    k.UnlockAllBut({});
    k.store().SetInt("BattlesPlayed", 99);
    k.achievements().CheckBattleCount();
    // The milestone is spent even though there was nothing to give, so it will not pay out later.
    EXPECT_EQ(k.store().GetInt("BATTLES_PLAYED_100"), 1);
    EXPECT_EQ(k.world.log().CountText("All items are unlocked."), 1);
    EXPECT_FALSE(k.gc().modalCanvas->activeSelf());
    k.achievements().CheckAIBattleWin();
    k.achievements().CheckAIBattleWin();
    // AIBattleWin is a flag and not a counter: two wins leave it at 1 and are logged once.
    EXPECT_EQ(k.store().GetInt("AIBattleWin"), 1);
    EXPECT_EQ(k.world.log().CountText("Achievement unlocked: AI Battle Win"), 1);
}

TEST(AchievementsManager, EveryCounterAndFlagIsOnDiskWhereItChanges) {
    struct Case {
        const char* name;
        void (*act)(ProgressKit&);
        const char* key;
        int expected;
    };
    // A case with no key, or with an expected value of -1, checks only that nothing is left
    // unsaved. Cases that first write a value by hand leave that write pending too, and the action
    // has to flush it along with its own.
    const Case cases[] = {
        {"battle counted", [](ProgressKit& k) { k.achievements().CheckBattleCount(); }, "BattlesPlayed", 1},
        {"battle milestone", [](ProgressKit& k) { k.store().SetInt("BattlesPlayed", 99); k.achievements().CheckBattleCount(); }, "BATTLES_PLAYED_100", 1},
        {"rally counted", [](ProgressKit& k) { k.achievements().CheckTrainingRally(2); }, "TrainingModeRallies", 2},
        {"visit begins", [](ProgressKit& k) { k.store().SetInt("TargetsDestroyed", 7); k.achievements().ClearTargetCount(); }, "TargetsDestroyed", 0},
        {"target counted", [](ProgressKit& k) { k.achievements().CheckTargetDestroyed(); }, "TargetsDestroyed", 1},
        {"win against the AI", [](ProgressKit& k) { k.achievements().CheckAIBattleWin(); }, "AIBattleWin", 1},
        {"loadout applied", [](ProgressKit& k) { k.loadout().SetLoadout(); }, "MusicName", -1},
        {"box opened", [](ProgressKit& k) { k.gc().ShowBoomBoxModal(); }, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressKit k;
        // The kit must start with nothing pending, or the check after the action would not speak
        // for that action alone.
        ASSERT_FALSE(k.store().HasPendingChanges());
        c.act(k);
        EXPECT_FALSE(k.store().HasPendingChanges());
        if (c.key && c.expected >= 0) {
            EXPECT_EQ(k.store().GetInt(c.key, -1), c.expected);
        }
    }
}

TEST(AchievementsManager, PausingFlushesAndResumingDoesNot) {
    ProgressKit k;
    k.store().SetInt("Pending", 1);
    // Resuming comes first on purpose: after a pause nothing would be pending, and a resume that
    // wrongly flushed would go unseen.
    k.world.NotifyApplicationPause(false);
    EXPECT_TRUE(k.store().HasPendingChanges());
    k.world.NotifyApplicationPause(true);
    EXPECT_FALSE(k.store().HasPendingChanges());
}

TEST(MilestoneThresholds, ReadsWhatIsGivenAndRefusesTheRestUntouched) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> battles, rallies;
        int targets;
    };
    // The default lists. A key left out of the text keeps its default, and a refused text must
    // leave all of them as they were.
    const std::vector<int> b = {100, 250, 500}, r = {5, 50, 100};
    // Keys may come in any order and a trailing semicolon is accepted. Refused are an empty entry,
    // a zero, 1000001, a list of nine, a second number for targets, an unknown key and a key
    // without a value.
    const Case cases[] = {
        {"", true, b, r, 10},
        {"battles=1,2,3;rallies=2,4,6;targets=3", true, {1, 2, 3}, {2, 4, 6}, 3},
        {"targets=4;battles=7", true, {7}, r, 4},
        {"battles=1,,2", false, b, r, 10},
        {"battles=0", false, b, r, 10},
        {"rallies=1000001", false, b, r, 10},
        {"targets=1,2", false, b, r, 10},
        {"wins=3", false, b, r, 10},
        {"battles=1,2,3,4,5,6,7,8,9", false, b, r, 10},
        {"battles", false, b, r, 10},
        {"battles=1;", true, {1}, r, 10},
    };
    for (const Case& c : cases) {
        MilestoneThresholds t;
        std::string error;
        EXPECT_EQ(ParseMilestoneThresholds(c.text, t, error), c.ok) << c.text;
        // The error text is filled exactly when the parse fails, so a caller may rely on either
        // sign.
        EXPECT_EQ(error.empty(), c.ok) << c.text;
        EXPECT_EQ(t.battles, c.battles) << c.text;
        EXPECT_EQ(t.rallies, c.rallies) << c.text;
        EXPECT_EQ(t.targets, c.targets) << c.text;
    }
}

TEST(ProgressionReport, CarriesSelectionsUnlocksCountersFlagsAndTheRunsBoxes) {
    ProgressKit k;
    k.store().SetString("MusicName", "Drip");
    k.store().SetInt("TrainingModeRallies", 4);
    // 4 stored plus 1 makes 5, which reaches the first rally milestone. That one call yields the
    // counter, the flag and the single box checked below.
    k.achievements().CheckTrainingRally(1);
    nlohmann::json report;
    AddProgressionToReport(k.world, report);
    // Being const, `p` cannot gain a missing key when read with square brackets.
    const nlohmann::json& p = report.at("progression");
    ASSERT_EQ(p.at("selections").size(), 6u);
    EXPECT_EQ(p["selections"]["MusicName"], "Drip");
    // This selection was never stored by the test, so the report has to fall back to the first
    // colour of the list.
    EXPECT_EQ(p["selections"]["P2ColorName"], k.loadout().p2Colors.front());
    int unlocked = 0, items = 0;
    for (int c = 0; c < kCategoryCount; ++c) {
        std::string name(kCategories[c].name);
        unlocked += p["unlocked"][name].get<int>();
        items += p["items"][name].get<int>();
        EXPECT_EQ(p["items"][name], k.loadout().Items(c).size()) << name;
    }
    // The six defaults, "None", and the milestone's box.
    EXPECT_EQ(unlocked, 6 + 1 + 1);
    // The report's sum over the categories has to agree with the kit's own count.
    EXPECT_EQ(unlocked, k.UnlockedCount());
    EXPECT_EQ(p["counters"]["TrainingModeRallies"], 5);
    EXPECT_EQ(p["milestones"]["TRAINING_MODE_RALLY_5"], 1);
    EXPECT_EQ(p["milestones"]["TRAINING_MODE_RALLY_50"], 0);
    EXPECT_EQ(p["boxesOpened"], 1);
    EXPECT_EQ(p["unlockedThisRun"].size(), 1u);
    EXPECT_EQ(p["milestonesThisRun"], nlohmann::json::array({"TRAINING_MODE_RALLY_5"}));
    // Something is still locked, which is the condition under which the milestone could open a box
    // at all.
    EXPECT_GT(items, unlocked);
}

}  // namespace
}  // namespace td::test
