// The loadout component: its store keys on a fresh store, the buttons, the
// label colours, applying a loadout, the remaining-item test, the display order.
#include "tests/progression/ProgressKit.h"

namespace td::test {
namespace {

// Drives the loadout component through whole scenes and checks the chain from store keys to
// battle: unlock keys decide label colour and display order, the buttons move an index over the
// catalogue, and SetLoadout turns the indices into names held by LoadOutManager and the store. A
// test that needs a store opens its own kit, so keys set in one do not reach another. Keys are
// mostly written straight into the store, and a button, refresh, apply or reload then shows their
// effect. Position 0 is where a locked or unknown choice falls back to.
TEST(LoadOutController, FreshStoreHasTheKeyTableDefaults) {
    ProgressKit k("Play Menu");
    LoadOutController& l = k.loadout();
    for (int c = 0; c < kCategoryCount; ++c) {
        SCOPED_TRACE(std::string(kCategories[c].name));
        const std::vector<std::string>& items = l.Items(c);
        // With fewer than two items the key loop below would check nothing and still pass.
        ASSERT_GE(items.size(), 2u);
        // Position 0 has no key; every later one is created locked ("None" excepted).
        EXPECT_FALSE(k.store().HasKey(UnlockKey(kCategories[c].unlockBase, 0)));
        for (int i = 1; i < static_cast<int>(items.size()); ++i) {
            std::string key = UnlockKey(kCategories[c].unlockBase, i);
            ASSERT_TRUE(k.store().HasKey(key)) << key;
            EXPECT_EQ(k.store().GetInt(key, -1), items[static_cast<size_t>(i)] == "None" ? 1 : 0) << key;
        }
        // No selection stored yet: the label names the first item, in white.
        EXPECT_FALSE(k.store().HasKey(kCategories[c].selectionKey));
        ASSERT_TRUE(l.Label(c));
        EXPECT_EQ(l.Label(c)->text, items.front());
        EXPECT_EQ(l.Label(c)->color, LoadOutController::kUnlockedColor);
    }
    for (std::string_view key : {progress_keys::kBattlesPlayed, progress_keys::kTrainingModeRallies, progress_keys::kTargetsDestroyed,
                                 progress_keys::kAIBattleWin})
        EXPECT_FALSE(k.store().HasKey(key)) << key;
    EXPECT_FALSE(k.store().HasPendingChanges()) << "start-up initialisation is flushed";
}

TEST(LoadOutController, ChangeIndexWrapsBothWaysAndOnlyLowerCaseLeftStepsBack) {
    struct Case {
        int index;
        const char* direction;
        int expected;
    };
    // The cases use five items. Exactly "left" steps back, so 0 wraps to 4; the other spellings
    // step forward, so 0 with "Left" gives 1, 4 with "LEFT" wraps to 0, and an empty direction
    // takes 2 to 3.
    const Case cases[] = {{0, "left", 4}, {3, "left", 2}, {4, "right", 0}, {1, "right", 2}, {0, "Left", 1}, {4, "LEFT", 0}, {2, "", 3}};
    for (const Case& c : cases) {
        int index = c.index;
        LoadOutController::ChangeIndex(index, 5, c.direction);
        EXPECT_EQ(index, c.expected) << c.index << " '" << c.direction << "'";
    }
}

TEST(LoadOutController, ALockedItemShowsGreyButTheBattleGetsTheFirstItem) {
    ProgressKit k("Play Menu");
    LoadOutController& l = k.loadout();
    // The second backdrop unlocked, the others locked.
    k.store().SetInt(UnlockKey("BackDropUnlocked", 1), 1);
    l.BackDropButton("right");
    EXPECT_EQ(l.backDropIndex, 1);
    EXPECT_EQ(l.backDropsSelectText->color, LoadOutController::kUnlockedColor);
    l.P1ColorButton("left");
    int last = static_cast<int>(l.p1Colors.size()) - 1;
    EXPECT_EQ(l.p1ColorIndex, last);
    EXPECT_EQ(l.p1ColorSelectText->text, l.p1Colors.back());
    EXPECT_EQ(l.p1ColorSelectText->color, LoadOutController::kLockedColor);

    GameManager& gm = *GameManager::Instance(k.world);
    // Leftovers of an earlier match, set so that the checks below can show SetLoadout clearing
    // them.
    gm.roundCount = 3;
    gm.p2Points = 2;
    gm.isSuddenDeath = true;
    // The locked colour drops to position 0 while the unlocked backdrop stays at 1. The resulting
    // names have to agree in both places, LoadOutManager and the store.
    l.SetLoadout();
    EXPECT_EQ(l.p1ColorIndex, 0);
    EXPECT_EQ(l.backDropIndex, 1);
    LoadOutManager& holder = *LoadOutManager::Instance(k.world);
    EXPECT_EQ(holder.p1ColorName, l.p1Colors[0]);
    EXPECT_EQ(holder.backDropName, l.backDrops[1]);
    EXPECT_EQ(k.store().GetString("P1ColorName"), l.p1Colors[0]);
    EXPECT_EQ(k.store().GetString("BackDropName"), l.backDrops[1]);
    EXPECT_EQ(gm.roundCount, 1);
    EXPECT_EQ(gm.p2Points, 0);
    EXPECT_FALSE(gm.isSuddenDeath);
    EXPECT_FALSE(k.store().HasPendingChanges());
}

TEST(LoadOutController, NoneMusicIsUnlockedAtEveryStartWhereverItStands) {
    // Two positions, so that a fixed key for "None" could not pass: the unlocked key has to follow
    // where the name stands in the list.
    for (int at : {1, 3}) {
        ProgressKit k;
        LoadOutController& l = k.loadout();
        std::vector<std::string> music = {"Thumb Duel", "Drip", "Spelunker", "Shopaholic"};
        music[static_cast<size_t>(at)] = "None";
        l.music = music;
        // Even when something locked it again.
        k.store().SetInt(UnlockKey("MusicUnlocked", at), 0);
        // Start is run by hand because the scene had already opened with its own list. It must set
        // the "None" key back to 1 and leave the other two at 0.
        l.Start();
        for (int i = 1; i < 4; ++i) EXPECT_EQ(k.store().GetInt(UnlockKey("MusicUnlocked", i)), i == at ? 1 : 0) << "None at " << at;
    }
}

TEST(LoadOutController, TestingUnlocksEveryKeyAndNothingIsLeftToGrant) {
    ProgressKit k(ProgressKit::kRoom, true);
    LoadOutController& l = k.loadout();
    // Counts from 0 on purpose: with isTesting even position 0 gets a key, which an ordinary start
    // leaves out. The default of -1 makes a missing key fail too.
    for (int c = 0; c < kCategoryCount; ++c)
        for (int i = 0; i < static_cast<int>(l.Items(c).size()); ++i)
            EXPECT_EQ(k.store().GetInt(UnlockKey(kCategories[c].unlockBase, i), -1), 1) << kCategories[c].name << " " << i;
    EXPECT_FALSE(l.CheckItems());
    EXPECT_FALSE(k.gc().ShowBoomBoxModal());
}

TEST(LoadOutController, CheckItemsCountsTheUnkeyedDefaultsAsUnlocked) {
    ProgressKit k;
    LoadOutController& l = k.loadout();
    k.UnlockAllBut({});
    // No key at any position 0: the defaults are the player's already.
    for (int c = 0; c < kCategoryCount; ++c) EXPECT_FALSE(k.store().HasKey(UnlockKey(kCategories[c].unlockBase, 0)));
    EXPECT_FALSE(l.CheckItems());
    // The logged flag tells whether the category still has something to unlock: False here with
    // the backdrops all unlocked, True below once war dance 2 is locked.
    EXPECT_EQ(k.world.log().CountText("backDropsUnlocked: False"), 1);
    k.store().SetInt(UnlockKey("WardanceUnlocked", 2), 0);
    EXPECT_TRUE(l.CheckItems());
    EXPECT_EQ(k.world.log().CountText("wardanceUnlocked: True"), 1);
    EXPECT_TRUE(MatchEvents::Of(k.world).CheckItems()) << "the match's question reaches the scene's loadout";
}

TEST(LoadOutController, UnlockValuesOtherThanZeroOrOneNeverCrashAndReadAsWritten) {
    struct Case {
        int value;
        bool white;        // the label: exactly 1
        bool keptAtStart;  // SetLoadout: exactly 1
        bool counted;      // CheckItems and the box: anything but 0 is unlocked
    };
    // A stored 2 shows the split: the label is grey and SetLoadout falls back to 0, because both
    // want exactly 1, yet CheckItems and the box take it as unlocked and leave it out of the draw.
    const Case cases[] = {{1, true, true, true}, {2, false, false, true}, {-1, false, false, true}, {0, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        ProgressKit k;
        LoadOutController& l = k.loadout();
        l.gridSkinSelectText = &k.world.CreateObject("Grid Skin Label").AddComponent<Text>();
        // The other items are unlocked, so the answer of CheckItems hangs on this one value.
        k.UnlockAllBut({{2, 3}});
        k.store().SetInt(UnlockKey("GridSkinUnlocked", 3), c.value);
        l.gridSkinIndex = 3;
        l.UpdateUIGridSkinOptions(3);
        EXPECT_EQ(l.gridSkinSelectText->color == LoadOutController::kUnlockedColor, c.white);
        EXPECT_EQ(l.CheckItems(), !c.counted);
        EXPECT_EQ(k.box().Candidates(l.gridSkins, "GridSkinUnlocked").empty(), c.counted);
        l.SetLoadout();
        EXPECT_EQ(l.gridSkinIndex, c.keptAtStart ? 3 : 0);
    }
}

TEST(LoadOutController, SortingOnlyReordersTheButtonsStepsPositionsStayTheScenes) {
    ProgressKit k;
    LoadOutController& l = k.loadout();
    l.backDropsSelectText = &k.world.CreateObject("Backdrop Label").AddComponent<Text>();
    std::vector<std::string> before = l.backDrops;
    k.store().SetInt(UnlockKey("BackDropUnlocked", 3), 1);
    k.store().SetInt(UnlockKey("BackDropUnlocked", 5), 1);
    l.RefreshLoadoutOptions();
    EXPECT_EQ(l.backDrops, before) << "the catalogue keeps the scene's order";
    // The first item stays in front, then come the unlocked positions 3 and 5, then the locked 1,
    // 2, 4 and 6, each group in the scene's order.
    const std::vector<int> expected = {0, 3, 5, 1, 2, 4, 6};
    EXPECT_EQ(l.DisplayOrder(3), expected);

    // Right from the default reaches the first unlocked one: position 3, shown and applied as 3.
    l.BackDropButton("right");
    EXPECT_EQ(l.backDropIndex, 3);
    EXPECT_EQ(l.backDropsSelectText->text, before[3]);
    EXPECT_EQ(l.backDropsSelectText->color, LoadOutController::kUnlockedColor);
    // Two more steps follow that order from 3 to 5 and on to 1, the first locked one; the step
    // left then returns to 5.
    l.BackDropButton("right");
    l.BackDropButton("right");
    EXPECT_EQ(l.backDropIndex, 1);
    EXPECT_EQ(l.backDropsSelectText->color, LoadOutController::kLockedColor);
    l.BackDropButton("left");
    EXPECT_EQ(l.backDropIndex, 5);
    l.SetLoadout();
    EXPECT_EQ(LoadOutManager::Instance(k.world)->backDropName, before[5]);

    // A reward box after the sort names the item its key stands for.
    k.UnlockAllBut({{3, 4}});
    // With just 4 locked the order becomes 0, 1, 2, 3, 5, 6, 4, so the slot numbered 4 shows
    // position 5. Key and name below must both go by position, or the box would announce the wrong
    // backdrop.
    l.RefreshLoadoutOptions();
    ASSERT_TRUE(k.box().OnLootBoxOpened());
    EXPECT_EQ(k.store().GetInt(UnlockKey("BackDropUnlocked", 4)), 1);
    EXPECT_EQ(k.box().unlockedItemText->text, "Backdrop: " + before[4]);
}

TEST(LoadOutController, AStoredNameTheCatalogueNoLongerHoldsFallsBackToTheFirstItem) {
    ProgressKit k("Play Menu");
    k.store().SetString("WardanceName", "Macarena");
    // Selections are stored by name and looked up on loading. This one is found at index 4 though
    // the test sets no unlock key for it.
    k.store().SetString("GridSkinName", k.loadout().gridSkins[4]);
    k.Load("Play Menu");
    EXPECT_EQ(k.loadout().wardanceIndex, 0);
    EXPECT_EQ(k.loadout().wardanceSelectText->text, k.loadout().wardance[0]);
    EXPECT_EQ(k.loadout().gridSkinIndex, 4);
}

TEST(LoadOutController, TheScreensButtonsStepChooseAndStartABattleWithTheLoadout) {
    ProgressKit k("Play Menu");
    k.store().SetInt(UnlockKey("P2ColorUnlocked", 1), 1);
    k.Load("Play Menu");
    ASSERT_EQ(k.world.scenes().ActiveSceneName(), "Play Menu");
    // Of the six "Right" arrows the last row's, the war dance's, is found last.
    k.TapOn("Right");
    EXPECT_EQ(k.loadout().wardanceIndex, 1);
    EXPECT_EQ(k.loadout().wardanceSelectText->color, LoadOutController::kLockedColor);
    // Called directly because TapOn takes the last active object of that name, which would again
    // be the war dance's arrow.
    k.loadout().P2ColorButton("right");
    // A copy, since loadout() searches the world on each call and will look in the battle scene
    // after the switch.
    std::string p2 = k.loadout().p2Colors[1];
    k.TapOn("Two Players Button");
    k.Step(2);
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "BattleScene");
    EXPECT_EQ(LoadOutManager::Instance(k.world)->p2ColorName, p2);
    EXPECT_EQ(LoadOutManager::Instance(k.world)->wardanceName, k.loadout().wardance[0]) << "the locked dance was replaced";
    EXPECT_EQ(k.store().GetString("P2ColorName"), p2);
}

}  // namespace
}  // namespace td::test
