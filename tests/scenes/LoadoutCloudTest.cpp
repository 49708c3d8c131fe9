// The loadout screen's cloud save: the upload when the screen opens (signed in,
// not signed in, under the testing switch), a sign-in that completes after the
// screen opened, the restore button and its modal after a success, a partial
// record and a failure (a restore never relocks what was unlocked since), and
// answers that arrive after the screen is gone.
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"
#include "progression/LoadOutController.h"
#include "scenes/Scenes.h"
#include "services/CloudSaveManager.h"
#include "services/GameServiceManager.h"
#include "tests/services/OnlineKit.h"

#include <set>

using namespace td;

namespace {

constexpr const char* kPlayer = "player-7";

// The online objects as the start-up scene leaves them, a sign-in the test answers,
// and the loadout screen opened over them.
struct LoadoutCloud : OnlineWorld {
    HeldSignIn* held = new HeldSignIn;
    CloudSaveManager* cloud = nullptr;
    GameServiceManager* signIn = nullptr;

    LoadoutCloud() {
        net().SetSignIn(std::unique_ptr<SignInService>(held));
        RegisterScenes(world.scenes());
        GameObject& online = world.CreateObject("Online Services");
        world.DontDestroyOnLoad(online);
        signIn = &online.AddComponent<GameServiceManager>();
        cloud = &online.AddComponent<CloudSaveManager>();
        EXPECT_TRUE(StepUntil([&] { return cloud->isCloudInitialized && held->pending; }));
    }
    void SignIn(const std::string& id) { held->pending({SignInStatus::Success, "Player", id}); }
    // Opens the loadout screen; `testing` is set before its first frame.
    void Open(bool testing = false) {
        world.scenes().LoadSceneNow("Play Menu");
        loadout().isTesting = testing;
        Step();
    }
    LoadOutController& loadout() { return *world.FindObjectOfType<LoadOutController>(); }
    std::string Record() { return Raw(CloudSaveManager::RecordPath(kPlayer)); }
    void Press(const char* button) { world.Find(button)->GetComponent<Button>()->onClick.Invoke(); }
    int Stored(int category, int position) { return world.store().GetInt(UnlockKey(kCategories[category].unlockBase, position), -1); }
    // The cloud's answer to an upload or a restore, whatever it was.
    void Await(const char* what) {
        EXPECT_TRUE(StepUntil([&] { return net().status.lastCloudResult.rfind(what, 0) == 0; })) << "no answer to the " << what;
    }
    void AwaitRestore() { Await("restore"); }
};

// The record as the screen's own unlocks give it.
std::string LocalRecord(const LoadOutController& l) {
    LoadOutData d;
    for (int c = 0; c < kCategoryCount; ++c)
        d.Field(static_cast<size_t>(c)) = l.GetUnlockStates(kCategories[c].unlockBase, static_cast<int>(l.Items(c).size()));
    return d.ToJson();
}

TEST(LoadoutCloud, UploadsTheLocalUnlocksOnOpeningOnlyWhenSignedInAndNotTesting) {
    struct Case {
        const char* name;
        bool signedIn;
        bool testing;
        bool uploads;
        const char* refusal;  // the log line of a refused upload
    };
    const Case cases[] = {
        {"signed in", true, false, true, nullptr},
        {"not signed in", false, false, false, "User ID is null or empty. Cannot proceed with saving data."},
        {"testing switch", true, true, false, "Testing switch on: the unlocks are not sent to the cloud."},
    };
    for (const Case& c : cases) {
        LoadoutCloud k;
        if (c.signedIn) k.SignIn(kPlayer);
        k.Open(c.testing);
        if (c.uploads) {
            ASSERT_TRUE(k.StepUntil([&] { return k.Logged("Loadout data saved successfully.") == 1; })) << c.name;
            EXPECT_EQ(k.Record(), LocalRecord(k.loadout())) << c.name;
        } else {
            k.StepFor(0.1);
            EXPECT_EQ(k.Logged(c.refusal, LogLevel::Error) + k.Logged(c.refusal), 1) << c.name;
            EXPECT_EQ(k.Logged("Loadout data saved successfully."), 0) << c.name;
        }
        EXPECT_EQ(k.loadout().userId, c.signedIn ? kPlayer : "") << c.name;
        EXPECT_EQ(k.cloud->userId, k.loadout().userId) << c.name;
    }
}

TEST(LoadoutCloud, ASignInThatCompletesAfterTheScreenOpenedIsFollowedAndUploads) {
    LoadoutCloud k;
    k.Open();
    k.StepFor(0.05);
    ASSERT_TRUE(k.loadout().userId.empty());
    k.SignIn(kPlayer);
    EXPECT_EQ(k.loadout().userId, kPlayer);
    EXPECT_EQ(k.cloud->userId, kPlayer);
    ASSERT_TRUE(k.StepUntil([&] { return k.Logged("Loadout data saved successfully.") == 1; }));
    EXPECT_EQ(k.Record(), LocalRecord(k.loadout()));
}

TEST(LoadoutCloud, ARestoreKeepsTheHigherValueAndTheModalSaysWhatWasRestored) {
    struct Case {
        const char* name;
        bool signedIn;
        const char* record;  // nullptr: no record for the player restoring
        std::set<int> restored;  // empty: the restore fails
    };
    const Case cases[] = {
        {"every array", true,
         R"({"p1ColorsUnlocked":[1,0,1],"p2ColorsUnlocked":[1,1],"gridSkinsUnlocked":[1,0],"backDropsUnlocked":[1],)"
         R"("musicUnlocked":[1,0,0],"wardanceUnlocked":[0,1]})",
         {0, 1, 2, 3, 4, 5}},
        {"missing, empty, wrong and out-of-range arrays skipped", true,
         R"({"p1ColorsUnlocked":[1,0,1],"p2ColorsUnlocked":[1,2],"gridSkinsUnlocked":[1,0],"backDropsUnlocked":"all",)"
         R"("wardanceUnlocked":[],"extra":[1]})",
         {0, 2}},
        {"nothing usable", true, R"({"musicUnlocked":[],"p1ColorsUnlocked":[-1]})", {}},
        {"no record", true, nullptr, {}},
        {"signed out", false, R"({"p1ColorsUnlocked":[1,0,1]})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadoutCloud k;
        if (c.signedIn) k.SignIn(kPlayer);
        k.Open();
        // The opening's upload (or its refusal) is over before the record is put.
        k.Await("upload");
        if (c.record) k.Put(CloudSaveManager::RecordPath(kPlayer), c.record);
        // No record: a player who never uploaded signs in on this install after the opening's upload.
        if (!c.record) {
            k.signIn->TriggerManualSignIn();
            k.SignIn("never-uploaded");
        }
        LoadOutController& l = k.loadout();
        // Unlocked here since the last upload: the grid skin at 1; chosen away from the first item everywhere.
        k.world.store().SetInt(UnlockKey(kCategories[2].unlockBase, 1), 1);
        for (int cat = 0; cat < kCategoryCount; ++cat) l.StepCategory(cat, "right");
        std::array<int, kCategoryCount> indexBefore{};
        std::array<std::string, kCategoryCount> selectionBefore{};
        for (int cat = 0; cat < kCategoryCount; ++cat) {
            indexBefore[static_cast<size_t>(cat)] = l.Index(cat);
            selectionBefore[static_cast<size_t>(cat)] = k.world.store().GetString(kCategories[cat].selectionKey, "unset");
        }
        int p1Third = k.Stored(0, 2), backdropFirst = k.Stored(3, 0);

        k.Press("Restore Button");
        k.AwaitRestore();
        k.Step();

        ASSERT_TRUE(l.restoreModal && l.shopPanel);
        EXPECT_TRUE(l.restoreModal->activeSelf());
        EXPECT_FALSE(l.shopPanel->activeSelf());
        EXPECT_EQ(k.Stored(2, 1), 1) << "a restore never relocks";
        bool succeeded = !c.restored.empty();
        std::vector<int> restored(c.restored.begin(), c.restored.end());
        EXPECT_EQ(l.restoreModalTextHeader->text, succeeded ? "" : LoadOutController::kFailedHeader);
        EXPECT_EQ(l.restoreModalText->text, succeeded ? LoadOutController::RestoredText(restored) : LoadOutController::kFailedText);
        EXPECT_EQ(l.restoreModalText->text == LoadOutController::kSyncedText, static_cast<int>(restored.size()) == kCategoryCount);
        EXPECT_EQ(k.Stored(0, 2), c.restored.count(0) ? 1 : p1Third);
        EXPECT_EQ(k.Stored(3, 0), c.restored.count(3) ? 1 : backdropFirst);
        for (int cat = 0; cat < kCategoryCount; ++cat) {
            bool back = c.restored.count(cat) > 0;
            EXPECT_EQ(l.Index(cat), back ? 0 : indexBefore[static_cast<size_t>(cat)]) << cat;
            EXPECT_EQ(k.world.store().GetString(kCategories[cat].selectionKey, "unset"),
                      back ? l.Items(cat).front() : selectionBefore[static_cast<size_t>(cat)]) << cat;
        }

        k.Press("Restore Close Button");
        EXPECT_FALSE(l.restoreModal->activeSelf());
        EXPECT_TRUE(l.shopPanel->activeSelf());
    }
}

TEST(LoadoutCloud, AnswersAfterTheScreenIsGoneDoNothing) {
    LoadoutCloud k;
    k.SignIn(kPlayer);
    k.Open();
    k.Await("upload");
    k.Put(CloudSaveManager::RecordPath(kPlayer), R"({"p1ColorsUnlocked":[1,1,1,1]})");
    int before = k.Stored(0, 2);
    k.Press("Restore Button");
    // Gone before the reply is back on the main thread.
    k.world.scenes().LoadSceneNow("MainMenu");
    k.AwaitRestore();
    k.StepFor(0.05);
    EXPECT_EQ(k.net().status.lastCloudResult, "restore loaded");
    EXPECT_EQ(k.Stored(0, 2), before);
    EXPECT_EQ(k.Logged("Loadout data loaded and purchases synced successfully."), 0);
    // A later sign-in reaches no screen either.
    int sends = k.Logged("Sending Data");
    k.signIn->TriggerManualSignIn();
    k.SignIn("someone-else");
    k.StepFor(0.05);
    EXPECT_EQ(k.Logged("Sending Data"), sends);
    EXPECT_EQ(k.cloud->userId, kPlayer);
}

}  // namespace
