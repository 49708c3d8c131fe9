// The reward box: what a box draws and stores, what it shows, its hint, double
// unlock, and the match controller's modal around it.
#include "tests/progression/ProgressKit.h"

#include "match/HintPulse.h"

namespace td::test {
namespace {

// Opens reward boxes through GameController and checks what they draw, store and show, along with
// the fade curve of the closing hint. ShowBoomBoxModal returns false and leaves the screen alone
// when nothing is locked; otherwise the unlocker draws a locked item, sets its key to 1, and the
// modal waits for the hint before a tap can close it. Where the item matters, a test locks just
// the ones it expects, so the draw needs no seeding.
TEST(LootBoxUnlocker, EachCategoryShowsItsLabelBeforeTheItem) {
    const char* labels[kCategoryCount] = {"Player 1 Color: ", "Player 2 Color: ", "Gridskin: ", "Backdrop: ", "New Song: ", "Wardance: "};
    for (int c = 0; c < kCategoryCount; ++c) {
        ProgressKit k;
        // One locked item, in this category only.
        k.UnlockAllBut({{c, 2}});
        ASSERT_TRUE(k.gc().ShowBoomBoxModal()) << labels[c];
        EXPECT_EQ(k.box().unlockedItemText->text, labels[c] + k.loadout().Items(c)[2]);
        EXPECT_EQ(k.box().itemDescription, labels[c]);
        EXPECT_EQ(k.store().GetInt(UnlockKey(kCategories[c].unlockBase, 2)), 1);
        EXPECT_EQ(k.world.log().CountText("Unlocked " + k.loadout().Items(c)[2] + " in " + std::string(kCategories[c].unlockBase)), 1);
        EXPECT_FALSE(k.store().HasPendingChanges()) << "the unlock is flushed at once";
        EXPECT_FALSE(k.loadout().CheckItems());
    }
}

TEST(LootBoxUnlocker, EveryBoxUnlocksOneNewItemWhileAnythingIsLockedThenNoneOpens) {
    ProgressKit k;
    // Five full categories and a few locked items in the sixth: no draw is lost.
    k.UnlockAllBut({{4, 1}, {4, 5}, {4, 7}, {0, 4}});
    std::set<std::string> seen;
    // Four boxes for the four locked pairs, so each one must give a new item; a repeated draw
    // would leave the count unchanged.
    for (int box = 0; box < 4; ++box) {
        int before = k.UnlockedCount();
        ASSERT_TRUE(k.gc().ShowBoomBoxModal()) << "box " << box;
        EXPECT_EQ(k.UnlockedCount(), before + 1) << "box " << box;
        // Four game seconds outlast the 3.5-second wait for the hint, so the tap that follows is
        // accepted and closes the box.
        k.StepGame(4);
        k.Tap();
    }
    EXPECT_FALSE(k.loadout().CheckItems());
    // Position 0 is never drawn, even without a key.
    EXPECT_FALSE(k.store().HasKey(UnlockKey("P1ColorUnlocked", 0)));
    EXPECT_FALSE(k.gc().ShowBoomBoxModal());
    EXPECT_EQ(k.world.log().CountText("All items are already unlocked in this category."), 1);
}

TEST(LootBoxUnlocker, ABoxThatUnlocksNothingLeavesEveryCameraAndPanelAsTheyWere) {
    ProgressKit k;
    k.UnlockAllBut({});
    GameManager::Instance(k.world)->isTargetPractice = true;
    GameController& gc = k.gc();
    ASSERT_TRUE(gc.mainCam && gc.targetPracticePanel && gc.modalCanvas && gc.boxCamera);
    EXPECT_FALSE(gc.ShowBoomBoxModal());
    k.Step(3);
    EXPECT_TRUE(gc.mainCam->activeSelf());
    EXPECT_TRUE(gc.targetPracticePanel->activeSelf());
    EXPECT_FALSE(gc.modalCanvas->activeSelf());
    EXPECT_FALSE(gc.boxCamera->activeSelf());
    EXPECT_FALSE(gc.startTapTime);

    // With something locked the same box opens and the range's panel steps aside.
    k.store().SetInt(UnlockKey("MusicUnlocked", 2), 0);
    EXPECT_TRUE(gc.ShowBoomBoxModal());
    EXPECT_FALSE(gc.mainCam->activeSelf());
    EXPECT_FALSE(gc.targetPracticePanel->activeSelf());
    EXPECT_TRUE(gc.boxCamera->activeSelf());
    // The count covers both requests, so the refused one must not have played the opening sound.
    EXPECT_EQ(dynamic_cast<RecordingSoundEngine&>(k.world.sound()).CountPosts("Play_Boom_Box_Open"), 1);
}

TEST(LootBoxUnlocker, TheHintComesAfterThreeAndAHalfGameSecondsThenAtOnceForLaterBoxes) {
    ProgressKit k;
    k.world.time().timeScale = 0.5f;
    GameController& gc = k.gc();
    Text& hint = *k.box().tapToCloseText;
    ASSERT_TRUE(gc.ShowBoomBoxModal());
    // StepGame measures game time even at half speed: 3.4 s is just short of the 3.5 s wait, and
    // the next 0.15 s reaches 3.55 s, about 7.1 s of real time.
    k.StepGame(3.4);
    EXPECT_FALSE(hint.gameObject().activeInHierarchy());
    EXPECT_FALSE(gc.canCloseModal);
    k.StepGame(0.15);
    EXPECT_TRUE(hint.gameObject().activeInHierarchy());
    EXPECT_TRUE(gc.canCloseModal);
    // Game time: seven real seconds at half speed.
    EXPECT_GE(k.world.time().unscaledTime, 7.0);
    // It pulses: fully clear one fade (duration 2 / speed 2 = 1 s) after it came.
    HintPulse* pulse = hint.gameObject().GetComponent<HintPulse>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->pulsing());
    k.Tap();
    EXPECT_FALSE(gc.modalCanvas->activeSelf());

    ASSERT_TRUE(gc.ShowBoomBoxModal());
    k.Step(2);
    EXPECT_TRUE(hint.gameObject().activeInHierarchy()) << "a later box shows the hint at once";
    EXPECT_TRUE(gc.canCloseModal);
}

TEST(HintPulse, FadesOutInOneFadeAndBackInTheNext) {
    struct Case {
        float elapsed, alpha;
    };
    // With a fade length of 2 the alpha falls from 1 to 0 over two seconds, rises back over the
    // next two and repeats every four, so 6 s matches 2 s.
    const Case cases[] = {{0, 1}, {1, 0.5f}, {2, 0}, {3, 0.5f}, {4, 1}, {6, 0}};
    for (const Case& c : cases) EXPECT_NEAR(HintPulse::AlphaAt(c.elapsed, 2), c.alpha, 1e-5f) << c.elapsed;
}

TEST(LootBoxUnlocker, DoubleUnlockGivesTwoItemsPerBoxAndEachBoxCountsAfresh) {
    struct Case {
        const char* name;
        std::set<std::pair<int, int>> locked;
        int boxes;
        int unlocksExpected;
    };
    // Three boxes take six of the eight locked items. In the second case one box finds a single
    // item, so one unlock is expected where two draws are made.
    const Case cases[] = {
        {"plenty left: three boxes, six items", {{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 1}, {5, 2}}, 3, 6},
        // The first box's second draw finds nothing: the next box (a fresh count) still gives its item.
        {"one left, then one more", {{3, 2}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressKit k;
        LootBoxUnlocker& box = k.box();
        box.doubleUnlockEnabled = true;
        k.UnlockAllBut(c.locked);
        int before = k.UnlockedCount();
        for (int b = 0; b < c.boxes; ++b) {
            ASSERT_TRUE(k.gc().ShowBoomBoxModal());
            // Opening makes the first draw at once. By the end of the two waits below the second
            // draw is done and the count is back at 0; the extra 0.05 s is three frames of slack
            // per wait.
            EXPECT_EQ(box.unlockCount, 1);
            k.StepGame(box.unlockWaitTime + 0.05);
            k.StepGame(box.unlockWaitTime + 0.05);
            EXPECT_EQ(box.unlockCount, 0) << "box " << b;
            if (c.unlocksExpected < 2 * c.boxes) {
                // The second draw found nothing: the first item is still on show.
                EXPECT_TRUE(box.boomBoxModal->activeSelf());
                EXPECT_EQ(box.unlockedItemText->text, "Backdrop: " + k.loadout().backDrops[2]);
            }
            k.Tap();
        }
        EXPECT_EQ(k.UnlockedCount(), before + c.unlocksExpected);
        if (c.boxes == 1) {
            // Something is locked again after the empty second draw. The next box must give it,
            // which shows that the failed draw left no count behind to hold it back.
            k.store().SetInt(UnlockKey("WardanceUnlocked", 3), 0);
            ASSERT_TRUE(k.gc().ShowBoomBoxModal());
            EXPECT_EQ(k.store().GetInt(UnlockKey("WardanceUnlocked", 3)), 1);
        }
    }
}

TEST(LootBoxUnlocker, SingleUnlockCountsOneDrawPerBox) {
    ProgressKit k;
    for (int b = 0; b < 3; ++b) {
        ASSERT_TRUE(k.gc().ShowBoomBoxModal());
        // Stays at 1 rather than growing to 2 and 3, because the count starts afresh with each
        // box.
        EXPECT_EQ(k.box().unlockCount, 1);
        k.StepGame(4);
        k.Tap();
    }
}

TEST(LootBoxUnlocker, TwoBoxesAtOnceShowBothItems) {
    ProgressKit k;
    // Exactly two items are locked, so the contents of the two boxes are known but not their
    // order; hence the text is searched for each part instead of compared whole.
    k.UnlockAllBut({{2, 1}, {5, 3}});
    ASSERT_TRUE(k.gc().ShowBoomBoxModal());
    ASSERT_TRUE(k.gc().ShowBoomBoxModal());
    std::string text = k.box().unlockedItemText->text;
    EXPECT_NE(text.find("Gridskin: " + k.loadout().gridSkins[1]), std::string::npos) << text;
    EXPECT_NE(text.find("Wardance: " + k.loadout().wardance[3]), std::string::npos) << text;
}

}  // namespace
}  // namespace td::test
