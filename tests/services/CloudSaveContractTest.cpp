// The cloud save against a backend: the first upload, the merge of cloud and local
// unlocks, restores signed out, without a record and with one, records with bad
// contents, two installs uploading at once, a write that lost a race merging again,
// and replies that arrive after the component is gone. The SQLite backend runs here
// (a file in a fresh folder); the PostgreSQL run is in CloudSavePostgresTest.cpp.
#include "platform/net/SqliteCloudDatabase.h"
#include "tests/platform/store/StoreTestFolder.h"
#include "tests/services/CloudSaveKit.h"

#include <chrono>

using namespace td;

namespace {

// Passes every call on, but makes another install's write land between this
// install's first read and its write.
class RacingCloud final : public CloudDatabase {
public:
    // rival is handed a continuation and has to call it once its own write is in; until then this
    // install's first write does not go out.
    RacingCloud(std::unique_ptr<CloudDatabase> inner, std::function<void(std::function<void()>)> rival)
        : inner_(std::move(inner)), rival_(std::move(rival)) {}
    void CheckDependencies(std::function<void(DependencyStatus, std::string)> done) override { inner_->CheckDependencies(std::move(done)); }
    std::string RootText() const override { return inner_->RootText(); }
    const char* BackendName() const override { return inner_->BackendName(); }
    void Read(std::string path, std::function<void(CloudReadResult)> done) override { inner_->Read(std::move(path), std::move(done)); }
    void Write(std::string path, std::string json, std::optional<int64_t> expected, std::function<void(CloudWriteResult)> done) override {
        // Only the first write is raced. The flag is set before rival runs, so the retry after the
        // lost race goes straight through and can succeed.
        if (!raced_) {
            // The arguments are captured by value, so they stay valid if rival calls back later.
            // expected is passed on unchanged: it is the revision read before the rival wrote, and
            // that makes this write lose.
            raced_ = true;
            // The rival writes first; this write then goes out over the revision it read.
            return rival_([this, path, json, expected, done]() mutable { inner_->Write(path, json, expected, done); });
        }
        inner_->Write(std::move(path), std::move(json), expected, std::move(done));
    }

private:
    std::unique_ptr<CloudDatabase> inner_;
    std::function<void(std::function<void()>)> rival_;
    bool raced_ = false;
};

}  // namespace

// With no record stored there is nothing to merge, so the raw text must equal the local record's
// own JSON exactly.
TEST_P(CloudSaveContract, FirstUploadWritesTheLocalStates) {
    CloudInstall install(GetParam(), "player-one");
    LoadOutData local = RecordOf({1, 0, 1, 0});
    install.Upload(local);
    EXPECT_EQ(install.Raw(CloudSaveManager::RecordPath("player-one")), local.ToJson());
    EXPECT_EQ(install.Logged("Loadout data saved successfully."), 1);
}

// The merge takes the higher value at each position and keeps the local length. In the first case
// cloud 1,1,0 meets local 0,1,1,0: the first three positions give 1,1,1, and the fourth has no
// cloud value and stays 0. In the second, four cloud values are cut to the two the local array
// has.
TEST_P(CloudSaveContract, UploadKeepsTheHigherValueOverTheLocalLength) {
    struct Case {
        std::string cloud;  // stored raw, "" for no record
        std::vector<int32_t> local;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {R"({"p1ColorsUnlocked":[1,1,0]})", {0, 1, 1, 0}, {1, 1, 1, 0}},
        {R"({"p1ColorsUnlocked":[1,1,1,1]})", {0, 1}, {1, 1}},
        {"", {0, 1}, {0, 1}},
        {R"({"musicUnlocked":[1,1]})", {0, 0, 1}, {0, 0, 1}},
        // A bad cloud array merges as none; a good one beside it still counts.
        {R"({"p1ColorsUnlocked":[1,5,1],"p2ColorsUnlocked":[1,1]})", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The case's index makes the user name, merge-0 to merge-4, because all the installs share
        // one database and a record left by an earlier case would otherwise join the merge.
        CloudInstall install(GetParam(), "merge-" + std::to_string(&c - cases));
        std::string path = CloudSaveManager::RecordPath(install.manager->userId);
        if (!c.cloud.empty()) install.Put(path, c.cloud);
        install.Upload(RecordOf(c.local));
        LoadOutData stored;
        std::vector<std::string> problems;
        ASSERT_TRUE(ParseLoadOutData(install.Raw(path), stored, problems)) << c.cloud;
        EXPECT_EQ(stored.p1ColorsUnlocked, c.expected) << c.cloud;
        // What was written back must parse without complaint, even where the cloud array held a 5.
        EXPECT_TRUE(problems.empty()) << c.cloud;
    }
}

TEST_P(CloudSaveContract, RestoreAnswersSignedOutWithoutARecordAndWithOne) {
    // An empty user makes CloudInstall skip SetUserId, so the manager is ready but signed out.
    CloudInstall signedOut(GetParam(), "");
    auto none = signedOut.Restore();
    EXPECT_FALSE(none.success);
    EXPECT_EQ(signedOut.Logged("User ID is null or empty. Cannot load loadout data.", LogLevel::Error), 1);

    CloudInstall fresh(GetParam(), "nobody-yet");
    auto missing = fresh.Restore();
    EXPECT_FALSE(missing.success);
    // success alone would not tell the two apart from a record that was found but unusable, so the
    // record itself must be absent too.
    EXPECT_FALSE(missing.record);
    EXPECT_EQ(fresh.Logged("No loadout data found for user."), 1);

    // The second list fills every field other than p1ColorsUnlocked, so the comparison below
    // covers all of them.
    LoadOutData saved = RecordOf({1, 1, 0}, {1, 0, 1});
    fresh.Upload(saved);
    auto found = fresh.Restore();
    ASSERT_TRUE(found.success);
    ASSERT_TRUE(found.record);
    EXPECT_EQ(found.record->ToJson(), saved.ToJson());
    EXPECT_EQ(fresh.Logged("Loadout data loaded successfully."), 1);
}

// success means that at least one known array was usable, and skipped counts the complaints. A
// text that is no object fails with one complaint; a good p1ColorsUnlocked beside a bad
// gridSkinsUnlocked succeeds with one; an unknown key is passed over without any, as the last row
// shows with 0.
TEST_P(CloudSaveContract, BadRecordsAreSkippedWithAReason) {
    // Builds a 1 followed by 5000 zeros. Each of the 5001 values is valid alone, so only the
    // length can get the array refused.
    std::string longArray = "[1";
    for (int i = 0; i < 5000; ++i) longArray += ",0";
    longArray += "]";
    struct Case {
        std::string raw;
        bool success;
        int skipped;
    };
    const Case cases[] = {
        {"not json at all", false, 1},
        {"[1,0,1]", false, 1},
        {R"({"p1ColorsUnlocked":"1,0"})", false, 1},
        {R"({"p1ColorsUnlocked":[1,0],"gridSkinsUnlocked":{"a":1}})", true, 1},
        {R"({"p1ColorsUnlocked":[1,2.5]})", false, 1},
        {R"({"p1ColorsUnlocked":[],"musicUnlocked":[1]})", true, 1},
        {R"({"p1ColorsUnlocked":)" + longArray + "}", false, 1},
        {R"({"p1ColorsUnlocked":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]})", false, 1},
        {R"({"unknownKey":[1],"wardanceUnlocked":[1,1]})", true, 0},
    };
    for (const Case& c : cases) {
        CloudInstall install(GetParam(), "bad-" + std::to_string(&c - cases));
        install.Put(CloudSaveManager::RecordPath(install.manager->userId), c.raw);
        auto restored = install.Restore();
        // Cut to 80 characters, or a failure on the long row would print thousands of zeros.
        EXPECT_EQ(restored.success, c.success) << c.raw.substr(0, 80);
        EXPECT_EQ(static_cast<int>(install.manager->lastSkipped().size()), c.skipped) << c.raw.substr(0, 80);
        // An upload over the bad record still succeeds, with the local states.
        install.Upload(RecordOf({0, 1}));
        EXPECT_EQ(install.Logged("Loadout data saved successfully."), 1) << c.raw.substr(0, 80);
    }
}

TEST_P(CloudSaveContract, TwoInstallsUploadingAtOnceKeepBothUnlocks) {
    CloudInstall phone(GetParam(), "shared-player");
    CloudInstall tablet(GetParam(), "shared-player");
    // Both uploads are started before either world is stepped, so they overlap instead of running
    // one after the other.
    phone.manager->SaveLoadoutData(RecordOf({1, 1, 0, 0}, {1, 0, 0}));
    tablet.manager->SaveLoadoutData(RecordOf({1, 0, 0, 1}, {1, 0, 1}));
    auto bothDone = [&] {
        return phone.Logged("Loadout data saved successfully.") + tablet.Logged("Loadout data saved successfully.") == 2;
    };
    // StepUntil steps only the phone's world, so the condition steps the tablet's as well. Without
    // that the tablet would never get its answer and the sum could not reach 2.
    ASSERT_TRUE(phone.StepUntil([&] {
        tablet.Step();
        return bothDone();
    }));
    LoadOutData stored;
    std::vector<std::string> problems;
    ASSERT_TRUE(ParseLoadOutData(phone.Raw(CloudSaveManager::RecordPath("shared-player")), stored, problems));
    // Each install contributes what the other lacks: 1,1,0,0 and 1,0,0,1 give 1,1,0,1, whichever
    // write lands first.
    EXPECT_EQ(stored.p1ColorsUnlocked, (std::vector<int32_t>{1, 1, 0, 1}));
    EXPECT_EQ(stored.musicUnlocked, (std::vector<int32_t>{1, 0, 1}));
}

// The manager reads no record, the rival stores 0,0,1, and the manager's 1,0,0 is refused because
// the revision has moved on. It then merges with the rival's record and writes 1,0,1.
TEST_P(CloudSaveContract, AWriteThatLostTheRaceMergesAgain) {
    CloudInstall rival(GetParam(), "racer");
    OnlineWorld world;
    auto& net = world.net();
    std::string path = CloudSaveManager::RecordPath("racer");
    // Wired by hand instead of through CloudInstall, so that the connection can be wrapped before
    // the manager gets to use it.
    net.SetCloud(std::make_unique<RacingCloud>(GetParam().connect(net.link()), [&](std::function<void()> then) {
        rival.Put(path, RecordOf({0, 0, 1}).ToJson());
        then();
    }));
    auto& manager = world.Add<CloudSaveManager>();
    ASSERT_TRUE(world.StepUntil([&] { return manager.isCloudInitialized; }));
    manager.SetUserId("racer");
    manager.SaveLoadoutData(RecordOf({1, 0, 0}));
    ASSERT_TRUE(world.StepUntil([&] { return manager.uploadsWritten() == 1; }));
    // One conflict beside one written upload shows that the first attempt was refused and the
    // second went in; the stored values alone would not show how they got there.
    EXPECT_EQ(manager.conflictsMerged(), 1);
    LoadOutData stored;
    std::vector<std::string> problems;
    ASSERT_TRUE(ParseLoadOutData(rival.Raw(path), stored, problems));
    EXPECT_EQ(stored.p1ColorsUnlocked, (std::vector<int32_t>{1, 0, 1}));
}

TEST_P(CloudSaveContract, RepliesAfterTheComponentIsGoneDoNothing) {
    CloudInstall install(GetParam(), "leaving");
    bool called = false;
    install.manager->SaveLoadoutData(RecordOf({1}));
    install.manager->LoadLoadoutData([&](std::optional<LoadOutData>, bool) { called = true; });
    // No frame is stepped between the two requests and this, so both are still unanswered when the
    // component goes.
    install.world.Destroy(install.manager->gameObject());
    // Leaves time for late replies to arrive, as the checks below would mean little if none had
    // come.
    install.StepFor(0.5);
    EXPECT_FALSE(called);
    EXPECT_EQ(install.Logged("Loadout data saved successfully."), 0);
}

// The total times are only recorded, since they depend on the machine. The one limit is on the
// longest single frame, 0.05 seconds, which a call that blocked on the database could exceed.
TEST_P(CloudSaveContract, UploadAndRestoreLeaveEveryFrameShort) {
    CloudInstall install(GetParam(), "timed");
    auto start = std::chrono::steady_clock::now();
    install.Upload(RecordOf({1, 0, 1, 1, 0, 1}));
    double upload = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(install.Restore().success);
    double restore = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("uploadMs", std::to_string(upload * 1000));
    RecordProperty("restoreMs", std::to_string(restore * 1000));
    RecordProperty("longestFrameMs", std::to_string(install.longestFrame * 1000));
    std::printf("%s: upload %.1f ms, restore %.1f ms, longest frame %.2f ms\n", GetParam().name.c_str(), upload * 1000,
                restore * 1000, install.longestFrame * 1000);
    // The answer takes several frames; no frame waits for it.
    EXPECT_LT(install.longestFrame, 0.05);
}

namespace {
// One database file per test, in a folder both installs of the test share.
CloudBackend SqliteBackend() {
    // The outer pointer is shared because a std::function gets copied, and every copy must see the
    // same folder. The inner one stays empty until the first connection creates the folder; later
    // connections find it and open the same file.
    auto folder = std::make_shared<std::unique_ptr<StoreTestFolder>>();
    return {"sqlite", [folder](ReplyLinkPtr link) {
                if (!*folder) *folder = std::make_unique<StoreTestFolder>();
                return std::make_unique<SqliteCloudDatabase>(((*folder)->dir / kCloudFileName).string(), link);
            }};
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Sqlite, CloudSaveContract, ::testing::Values(SqliteBackend()),
                         [](const auto& info) { return info.param.name; });

// A database switched off on purpose (the browser's) is said once as news, not as a
// fault, and reads and writes through it fail with its reason.
TEST(CloudSaveOff, AnOffDatabaseIsSaidOnceAndNeverServes) {
    OnlineWorld world;
    world.net().SetCloud(std::make_unique<OffCloudDatabase>(world.net().link(), "a browser cannot reach the cloud database"));
    auto& first = world.Add<CloudSaveManager>();
    // A second manager on the same database, so that a message logged once per manager would be
    // counted twice below.
    world.Add<CloudSaveManager>();
    ASSERT_TRUE(world.StepUntil([&] { return world.net().status.cloud == "none: off"; }));
    // One more frame, to let a repeated message show up before the count.
    world.Step();
    EXPECT_FALSE(first.isCloudInitialized);
    EXPECT_EQ(world.Logged("The cloud save is off: a browser cannot reach the cloud database.", LogLevel::Info), 1);
    EXPECT_EQ(world.world.log().Count(LogLevel::Error), 0);

    std::string readError;
    // A read that wrongly succeeds also sets the text, to "read", so the wait ends either way and
    // the comparison reports it.
    world.net().cloud().Read("users/x/loadout", [&](CloudReadResult r) { readError = r.ok ? "read" : r.error; });
    ASSERT_TRUE(world.StepUntil([&] { return !readError.empty(); }));
    EXPECT_EQ(readError, "a browser cannot reach the cloud database");
}
