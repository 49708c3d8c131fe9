// The SQLite store: what survives a reopen, an unreadable file and the names it
// is moved to, a file locked by another program, rows that do not fit, a crash
// between flushes, a clear and writes in one flush. The contract both backends
// share is tested in LocalStoreContractTest; several processes on one file in
// SqliteStoreSharingTest, permissions in SqliteStoreAccessTest.
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/store/RawSqlite.h"
#include "tests/platform/store/StoreTestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace td;
namespace fs = std::filesystem;

namespace {
// Gives a test its own log and an empty folder with one store path in it. The usual pattern is to
// write the file through one store or by hand, then open another store on the same path and check
// that one, so the values come from the file and not from the first store's memory.
struct SqliteStoreFile : ::testing::Test {
    LogBook log;
    StoreTestFolder folder;
    // Refers to the string inside folder, so folder has to stay declared above it: members are
    // built in the order they are declared.
    const std::string& path = folder.path;
    void SetUp() override { log.echo = false; }
};
}  // namespace

TEST_F(SqliteStoreFile, OnlyFlushedValuesSurviveAReopen) {
    {
        auto s = SqliteStore::Open(path, log);
        s->SetInt("Saved", 1);
        // The quotes, the semicolon and the SQL in this value would break or change a statement
        // that had the value pasted into its text.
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
        // The block closes the stream, so these bytes are in the file before the store opens it.
        f << "this is not a database, just some bytes that a crash might leave behind............";
    }
    auto s = SqliteStore::Open(path, log);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    ASSERT_FALSE(s->movedAsidePath().empty());
    EXPECT_TRUE(fs::exists(s->movedAsidePath()));
    std::ifstream kept(s->movedAsidePath());
    std::string first;
    // Reads up to the first space, which gives "this", the first word written above; a fresh or
    // emptied file would not give it.
    kept >> first;
    EXPECT_EQ(first, "this");
    // The game goes on with an empty store that works.
    EXPECT_FALSE(s->HasKey("Anything"));
    s->SetInt("After", 5);
    EXPECT_TRUE(s->Save());
    // Opened while s still exists, so the 5 has to come from what Save() put in the new file.
    EXPECT_EQ(SqliteStore::Open(path, log)->GetInt("After"), 5);
}

TEST_F(SqliteStoreFile, AFileWithADamagedPageIsMovedAsideToo) {
    {
        auto s = SqliteStore::Open(path, log);
        // 300 values of 100 characters come to at least 30,000 bytes, enough to spread the table
        // over several pages.
        for (int i = 0; i < 300; ++i) s->SetString("Key" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(s->Save());
    }
    // A sound header and schema, and garbage where the table's first page was.
    std::string bytes = StoreTestFolder::ReadBytes(path);
    // Keeps the loop below inside the string, and shows that the pages have reached the main file,
    // since in WAL mode they can still lie in the journal beside it.
    ASSERT_GT(bytes.size(), 3u * 4096);
    // With pages of 4096 bytes, offsets 4096 to 8191 are the second page. The first page stays
    // whole, so the file still looks like a database, and the damage shows only when the table
    // itself is read.
    for (size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    StoreTestFolder::WriteBytes(path, bytes);

    auto s = SqliteStore::Open(path, log);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.CountText("could not be read", LogLevel::Error, true), 1);
    ASSERT_FALSE(s->movedAsidePath().empty());
    // The file is kept byte for byte, garbage included, with no repair tried on it first.
    EXPECT_EQ(StoreTestFolder::ReadBytes(s->movedAsidePath()), bytes);
    EXPECT_TRUE(s->saving());
    EXPECT_FALSE(s->HasKey("Key0"));
}

// The child plays the run that dies and the parent looks at the file afterwards. SIGKILL cannot be
// caught, so neither the store's destructor nor the folder's runs in the child; the folder's would
// delete the very file the parent is about to open.
TEST_F(SqliteStoreFile, CrashBetweenFlushesLosesOnlyTheUnflushed) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LogBook quiet;
        quiet.echo = false;
        auto s = SqliteStore::Open(path, quiet);
        for (int i = 0; i < 50; ++i) s->SetInt("Flushed_" + std::to_string(i), i);
        // The result is not looked at here, because a failed check in the child would not reach
        // the parent; the parent's reading of the Flushed_ keys shows whether the flush worked.
        s->Save();
        for (int i = 0; i < 50; ++i) s->SetInt("Pending_" + std::to_string(i), i);
        // Killed mid-run: no destructor, no flush.
        raise(SIGKILL);
        // Reached only if the signal could not be raised. It keeps the child out of the parent's
        // half of the test, and the parent then fails on WIFSIGNALED.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto s = SqliteStore::Open(path, log);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    for (int i = 0; i < 50; ++i) {
        // The fallback is -1 because Flushed_0 holds 0, and a fallback of 0 would hide that key's
        // loss.
        EXPECT_EQ(s->GetInt("Flushed_" + std::to_string(i), -1), i);
        EXPECT_FALSE(s->HasKey("Pending_" + std::to_string(i)));
    }
}

// A is flushed first so that the clear has a row in the file to remove. The second flush then
// carries the clear and B together: if the clear were lost, A would come back, and if it were
// applied after the write, B would be gone.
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

TEST_F(SqliteStoreFile, MovingAsideNeverReplacesAnotherFile) {
    // Files already holding the names this second and the next ones would give.
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::vector<std::string> others;
    for (int k = 0; k < 3; ++k) {
        // If now is 1000, the names taken end in 1000, 1001 and 1002, so the test still meets a
        // taken name when the clock ticks over while it runs.
        others.push_back(path + ".unreadable-" + std::to_string(now + k));
        StoreTestFolder::WriteBytes(others.back(), "another file " + std::to_string(k));
    }
    // Three damaged files in a row, all within a second or so.
    std::vector<std::string> moved;
    for (int i = 0; i < 3; ++i) {
        // From the second round on, this overwrites the working store that the round before left
        // at path; s has been destroyed by then.
        StoreTestFolder::WriteBytes(path, "damaged copy " + std::to_string(i) + " of the store, not a database at all....");
        auto s = SqliteStore::Open(path, log);
        ASSERT_FALSE(s->movedAsidePath().empty());
        EXPECT_TRUE(s->saving());
        moved.push_back(s->movedAsidePath());
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(StoreTestFolder::ReadBytes(others[k]), "another file " + std::to_string(k)) << others[k] << " was replaced";
    // "damaged copy 0" is 14 characters long, so the number is part of what is compared. Checking
    // after the loop also shows that no later move replaced an earlier one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(StoreTestFolder::ReadBytes(moved[i]).substr(0, 14), "damaged copy " + std::to_string(i)) << moved[i];
    // MovedAside() goes by name alone, so it finds the three files placed beforehand as well as
    // the three moved ones.
    EXPECT_EQ(folder.MovedAside().size(), 6u);
}

TEST_F(SqliteStoreFile, ALockedFileIsLeftAloneAndNothingIsSaved) {
    struct Case {
        const char* what;
        bool walFile;
        // What the other program runs and then holds, unfinished.
        std::vector<const char*> holding;
    };
    // In rollback mode BEGIN EXCLUSIVE is enough to keep readers out. In WAL mode other
    // connections can still read during it, so the holder also needs exclusive locking mode.
    const std::vector<Case> cases = {
        {"a file in rollback mode during another program's write", false,
         {"BEGIN EXCLUSIVE", "INSERT OR REPLACE INTO kv VALUES ('Held', 1, NULL)"}},
        {"a file in WAL mode held in exclusive locking mode", true,
         {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE", "INSERT OR REPLACE INTO kv VALUES ('Held', 1, NULL)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases use the same folder, so the file of the case before has to go.
        std::filesystem::remove(path);
        if (c.walFile) {
            ASSERT_TRUE(StoreTestFolder::SaveEarlierRun(path, {{"Kept", 4}}));
        } else {
            RawSqlite raw(path);
            ASSERT_TRUE(raw.Exec("PRAGMA journal_mode=DELETE; CREATE TABLE kv (key TEXT PRIMARY KEY, ivalue INTEGER, svalue TEXT);"
                                 "INSERT INTO kv VALUES ('Kept', 4, NULL)"));
        }
        log.Clear();
        {
            RawSqlite holder(path);
            for (const char* sql : c.holding) ASSERT_TRUE(holder.Exec(sql)) << sql;

            auto s = SqliteStore::Open(path, log, 200);
            EXPECT_EQ(s->state(), SqliteStore::State::InUse);
            EXPECT_FALSE(s->saving());
            // A locked file is not a damaged one: moving it would pull it away from the program
            // that is using it.
            EXPECT_TRUE(s->movedAsidePath().empty());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_EQ(log.CountText("in use by another copy", LogLevel::Error, true), 1);
            EXPECT_EQ(log.CountText("nothing will be saved this run", LogLevel::Error, true), 1);
            // The run goes on in memory; a flush says it kept nothing.
            s->SetInt("ThisRun", 9);
            EXPECT_EQ(s->GetInt("ThisRun"), 9);
            EXPECT_FALSE(s->Save());
            EXPECT_TRUE(s->HasPendingChanges());
            // Takes back the 'Held' row. In exclusive locking mode the lock stays until the
            // connection closes, and s, declared later, is destroyed before holder.
            holder.Exec("ROLLBACK");
        }
        EXPECT_TRUE(folder.MovedAside().empty());
        auto after = SqliteStore::Open(path, log);
        EXPECT_TRUE(after->saving());
        EXPECT_EQ(after->GetInt("Kept"), 4);
        // Neither the failed flush nor dropping the store wrote the value after all.
        EXPECT_FALSE(after->HasKey("ThisRun"));
    }
}

TEST_F(SqliteStoreFile, ALockReleasedWithinTheTimeOutIsWaitedFor) {
    ASSERT_TRUE(StoreTestFolder::SaveEarlierRun(path, {{"Kept", 4}}));
    // Held by pointer so that the thread can close the connection by resetting it; in exclusive
    // locking mode COMMIT alone would not let go of the file.
    auto holder = std::make_unique<RawSqlite>(path);
    ASSERT_TRUE(holder->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT OR REPLACE INTO kv VALUES ('Held', 1, NULL)"));
    // The other program finishes its write and lets go of the file after 0.3 s.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder->Exec("COMMIT");
        holder.reset();
    });
    auto s = SqliteStore::Open(path, log);
    // Joined before the checks, as destroying a thread that is still joinable would end the whole
    // test program.
    release.join();
    EXPECT_TRUE(s->saving());
    EXPECT_EQ(s->GetInt("Kept"), 4);
    // This row was committed just before the lock was released, so Open must have read the file
    // after its wait.
    EXPECT_EQ(s->GetInt("Held"), 1);
    s->SetInt("After", 2);
    EXPECT_TRUE(s->Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SqliteStoreFile, RowsThatDoNotFitAreReadAsMissingAndKept) {
    ASSERT_TRUE(StoreTestFolder::SaveEarlierRun(path, {{"Number", 3}, {"Name", std::string("Blue")}}));
    {
        RawSqlite raw(path);
        // Ten rows, each unfit in its own way. SQLite lets a text primary key be NULL and does not
        // count two NULLs as equal, so both such rows go in. 1099511627776 is 2 to the power 40,
        // too large for a 32-bit int.
        ASSERT_TRUE(raw.Exec("INSERT INTO kv VALUES (NULL, 1, NULL);"
                             "INSERT INTO kv VALUES (NULL, NULL, 'no key');"
                             "INSERT INTO kv VALUES ('TextForInteger', 'twelve', NULL);"
                             "INSERT INTO kv VALUES ('BlobForInteger', x'0102', NULL);"
                             "INSERT INTO kv VALUES ('BlobForText', NULL, x'41');"
                             "INSERT INTO kv VALUES ('Real', 2.5, NULL);"
                             "INSERT INTO kv VALUES ('TooLarge', 1099511627776, NULL);"
                             "INSERT INTO kv VALUES ('Both', 1, 'one');"
                             "INSERT INTO kv VALUES ('Neither', NULL, NULL);"
                             "INSERT INTO kv VALUES (x'4b', 1, NULL);"));
    }
    auto s = SqliteStore::Open(path, log);
    EXPECT_TRUE(s->saving());
    EXPECT_EQ(s->GetInt("Number"), 3);
    EXPECT_EQ(s->GetString("Name"), "Blue");
    // "K" stands for the last row: its key is the blob x'4b', the same byte as the letter K, but a
    // blob key must not answer to a text one.
    for (const char* key : {"TextForInteger", "BlobForInteger", "BlobForText", "Real", "TooLarge", "Both", "Neither", "K"})
        EXPECT_FALSE(s->HasKey(key)) << key;
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.CountText("has 10 row(s) that do not fit", LogLevel::Warning, true), 1);
    EXPECT_TRUE(folder.MovedAside().empty());
    // Writing a key replaces its row; the rows nobody writes stay as they were.
    s->SetInt("Real", 1);
    ASSERT_TRUE(s->Save());
    RawSqlite raw(path);
    // Two rows from the earlier run and ten by hand make 12. 'Real' was reported missing though
    // its row was there, so saving it has to replace that row and not add a thirteenth.
    EXPECT_EQ(raw.One("SELECT count(*) FROM kv"), "12");
    EXPECT_EQ(raw.One("SELECT ivalue FROM kv WHERE key = 'Real'"), "1");
}
