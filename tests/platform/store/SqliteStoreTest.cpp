// The SQLite store: what survives a reopen, an unreadable file, a crash between
// flushes, a clear and writes in one flush. The contract both backends share is
// tested in LocalStoreContractTest.
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/store/StoreTestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace td;
namespace fs = std::filesystem;

namespace {
struct SqliteStoreFile : ::testing::Test {
    LogBook log;
    StoreTestFolder folder;
    const std::string& path = folder.path;
    void SetUp() override { log.echo = false; }
};
}  // namespace

TEST_F(SqliteStoreFile, OnlyFlushedValuesSurviveAReopen) {
    {
        auto s = SqliteStore::Open(path, log);
        s->SetInt("Saved", 1);
        s->SetString("Quote", "it's \"fine\"; DROP TABLE kv; --");
        ASSERT_TRUE(s->Save());
        s->SetInt("Unsaved", 2);
        // Dropped without a flush: what was not flushed is lost, nothing else.
    }
    auto s = SqliteStore::Open(path, log);
    EXPECT_EQ(s->GetInt("Saved"), 1);
    EXPECT_EQ(s->GetString("Quote"), "it's \"fine\"; DROP TABLE kv; --");
    EXPECT_FALSE(s->HasKey("Unsaved"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SqliteStoreFile, UnreadableFileIsMovedAsideNotDeleted) {
    {
        std::ofstream f(path, std::ios::binary);
        f << "this is not a database, just some bytes that a crash might leave behind............";
    }
    auto s = SqliteStore::Open(path, log);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    ASSERT_FALSE(s->movedAsidePath().empty());
    EXPECT_TRUE(fs::exists(s->movedAsidePath()));
    std::ifstream kept(s->movedAsidePath());
    std::string first;
    kept >> first;
    EXPECT_EQ(first, "this");
    // The game goes on with an empty store that works.
    EXPECT_FALSE(s->HasKey("Anything"));
    s->SetInt("After", 5);
    EXPECT_TRUE(s->Save());
    EXPECT_EQ(SqliteStore::Open(path, log)->GetInt("After"), 5);
}

TEST_F(SqliteStoreFile, CrashBetweenFlushesLosesOnlyTheUnflushed) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LogBook quiet;
        quiet.echo = false;
        auto s = SqliteStore::Open(path, quiet);
        for (int i = 0; i < 50; ++i) s->SetInt("Flushed_" + std::to_string(i), i);
        s->Save();
        for (int i = 0; i < 50; ++i) s->SetInt("Pending_" + std::to_string(i), i);
        // Killed mid-run: no destructor, no flush.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto s = SqliteStore::Open(path, log);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(s->GetInt("Flushed_" + std::to_string(i), -1), i);
        EXPECT_FALSE(s->HasKey("Pending_" + std::to_string(i)));
    }
}

TEST_F(SqliteStoreFile, DeleteAllIsFlushedAsOneChange) {
    auto s = SqliteStore::Open(path, log);
    s->SetInt("A", 1);
    s->Save();
    s->DeleteAll();
    s->SetInt("B", 2);
    ASSERT_TRUE(s->Save());
    auto again = SqliteStore::Open(path, log);
    EXPECT_FALSE(again->HasKey("A"));
    EXPECT_EQ(again->GetInt("B"), 2);
}
