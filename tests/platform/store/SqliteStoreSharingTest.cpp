// Several copies of the game on one data folder, started at the same moment as
// separate processes: each copy's flushed keys survive and the file stays sound,
// and a damaged file they all find is moved aside once, under a name of its own.
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/store/RawSqlite.h"
#include "tests/platform/store/StoreTestFolder.h"
#include "tests/platform/store/StoreTestProcesses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace td;

namespace {
constexpr int kCopies = 8;
constexpr int kFlushes = 4;
constexpr int kKeysPerFlush = 5;

std::string KeyOf(int copy, int n) { return "Copy" + std::to_string(copy) + "_Key" + std::to_string(n); }

// One copy of the game: opens the store, writes its own keys and one key every
// copy writes, over several flushes. Exit code 0 when the store was saving, every
// flush succeeded and nothing but moving a damaged file aside was logged as an error.
int PlayOneCopy(const std::string& path, int copy) {
    LogBook log;
    log.echo = false;
    auto store = SqliteStore::Open(path, log);
    if (!store->saving()) return 1;
    for (int flush = 0; flush < kFlushes; ++flush) {
        for (int k = 0; k < kKeysPerFlush; ++k) store->SetInt(KeyOf(copy, flush * kKeysPerFlush + k), copy * 1000 + flush);
        store->SetInt("Shared", copy);
        if (!store->Save()) return 2;
    }
    return log.Count(LogLevel::Error) == (store->movedAsidePath().empty() ? 0 : 1) ? 0 : 3;
}

struct SqliteStoreSharing : ::testing::Test {
    LogBook log;
    StoreTestFolder folder;
    const std::string& path = folder.path;
    void SetUp() override { log.echo = false; }

    // Every key of every copy reads back, the shared key holds one copy's value,
    // and SQLite finds the file sound.
    void ExpectEveryCopysKeys() {
        auto s = SqliteStore::Open(path, log);
        ASSERT_TRUE(s->saving());
        for (int copy = 0; copy < kCopies; ++copy)
            for (int flush = 0; flush < kFlushes; ++flush)
                for (int k = 0; k < kKeysPerFlush; ++k)
                    EXPECT_EQ(s->GetInt(KeyOf(copy, flush * kKeysPerFlush + k), -1), copy * 1000 + flush)
                        << KeyOf(copy, flush * kKeysPerFlush + k);
        int shared = s->GetInt("Shared", -1);
        EXPECT_TRUE(shared >= 0 && shared < kCopies) << shared;
        EXPECT_EQ(RawSqlite(path).One("PRAGMA integrity_check"), "ok");
    }
};
}  // namespace

TEST_F(SqliteStoreSharing, CopiesStartedTogetherKeepEveryKey) {
    struct Case {
        const char* what;
        bool fileExists;
    };
    for (const Case& c : {Case{"no store file yet", false}, Case{"a store file from an earlier run", true}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (c.fileExists) {
            ASSERT_TRUE(StoreTestFolder::SaveEarlierRun(path, {{"Earlier", 1}}));
        }
        std::vector<int> codes = RunTogether(kCopies, [&](int copy) { return PlayOneCopy(path, copy); });
        EXPECT_EQ(codes, std::vector<int>(kCopies, 0)) << "1: not saving, 2: a flush failed, 3: an error logged";
        ExpectEveryCopysKeys();
        if (c.fileExists) {
            EXPECT_EQ(SqliteStore::Open(path, log)->GetInt("Earlier"), 1);
        }
        EXPECT_TRUE(folder.MovedAside().empty());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SqliteStoreSharing, CopiesFindingTheSameDamagedFileMoveItAsideOnce) {
    const std::string damaged = "not a database: the bytes a broken disk might leave behind, kept for whoever looks.";
    StoreTestFolder::WriteBytes(path, damaged);

    std::vector<int> codes = RunTogether(kCopies, [&](int copy) { return PlayOneCopy(path, copy); });
    EXPECT_EQ(codes, std::vector<int>(kCopies, 0)) << "1: not saving, 2: a flush failed, 3: an error logged";
    std::vector<std::string> aside = folder.MovedAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(StoreTestFolder::ReadBytes(aside[0]), damaged);
    // The new file they all went on with holds every copy's keys.
    ExpectEveryCopysKeys();
}
