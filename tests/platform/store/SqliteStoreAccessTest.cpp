// A store the player lacks permission for: the file and its folder are left exactly
// as they were, the error names the path and the lack of permission, and the game
// runs on without saving. The store is opened by a child process that permissions
// bind, since root's would not.
#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/store/StoreTestFolder.h"
#include "tests/platform/store/StoreTestProcesses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace td;
namespace fs = std::filesystem;

namespace {
// What the child saw, one field a line; the last field, the logged errors, runs to the end.
std::string OpenAndReport(const std::string& path) {
    LogBook log;
    log.echo = false;
    auto store = SqliteStore::Open(path, log);
    store->SetInt("ThisRun", 1);
    std::string report = std::to_string(static_cast<int>(store->state())) + "\n" + (store->saving() ? "1" : "0") + "\n" +
                         (store->Save() ? "1" : "0") + "\n" + std::to_string(store->GetInt("ThisRun")) + "\n";
    for (auto& entry : log.Entries())
        if (entry.level == LogLevel::Error) report += entry.text + "\n";
    return report;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}
}  // namespace

TEST(SqliteStoreAccess, AStoreWithoutPermissionIsLeftAsItIsAndNothingIsSaved) {
    struct Case {
        const char* what;
        fs::perms file;
        fs::perms folder;
        // The store lies in a folder of the test folder that does not exist yet.
        bool inNewFolder;
        // What the error says the player may not do.
        const char* problem;
    };
    using P = fs::perms;
    const P all = P::owner_all | P::group_all | P::others_all;
    const P readOnly = P::owner_read | P::group_read | P::others_read;
    const P readWrite = readOnly | P::owner_write | P::group_write | P::others_write;
    const P readAndEnter = readOnly | P::owner_exec | P::group_exec | P::others_exec;
    const std::vector<Case> cases = {
        {"a file no one may read", P::none, all, false, "it cannot be read"},
        {"a file no one may write", readOnly, all, false, "it cannot be written"},
        {"a folder no one may write", readWrite, readAndEnter, false, "cannot be written"},
        {"a data folder that cannot be made", readWrite, readAndEnter, true, "could not be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreTestFolder folder;
        ASSERT_TRUE(StoreTestFolder::SaveEarlierRun(folder.path, {{"Earlier", 7}}));
        const std::string before = StoreTestFolder::ReadBytes(folder.path);
        const std::vector<std::string> namesBefore = folder.FileNames();
        std::string path = c.inNewFolder ? (folder.dir / "thumbduel" / "store.sqlite").string() : folder.path;
        fs::permissions(folder.path, c.file);
        fs::permissions(folder.dir, c.folder);

        ChildAnswer answer = RunAsOrdinaryUser([&] { return OpenAndReport(path); });

        fs::permissions(folder.dir, all);
        fs::permissions(folder.path, readWrite);
        if (answer.exitCode == ChildAnswer::kCannotChangeUser) GTEST_SKIP() << "cannot run as an ordinary user here";
        ASSERT_EQ(answer.exitCode, 0);
        std::vector<std::string> report = Lines(answer.text);
        ASSERT_GE(report.size(), 5u) << answer.text;
        EXPECT_EQ(report[0], std::to_string(static_cast<int>(SqliteStore::State::NoPermission)));
        EXPECT_EQ(report[1], "0") << "saving()";
        EXPECT_EQ(report[2], "0") << "Save()";
        EXPECT_EQ(report[3], "1") << "the run's own values stay readable";
        ASSERT_EQ(report.size(), 5u) << "one error only: " << answer.text;
        EXPECT_NE(report[4].find("'" + path + "'"), std::string::npos) << report[4];
        EXPECT_NE(report[4].find("lack of permission"), std::string::npos) << report[4];
        EXPECT_NE(report[4].find(c.problem), std::string::npos) << report[4];
        EXPECT_NE(report[4].find("nothing will be saved"), std::string::npos) << report[4];
        // Nothing moved, nothing added, not a byte changed.
        EXPECT_EQ(folder.FileNames(), namesBefore);
        EXPECT_EQ(StoreTestFolder::ReadBytes(folder.path), before);
    }
}
