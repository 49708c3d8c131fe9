// The player's progress on disk: a store file that cannot be read leaves the
// loadout screen on its defaults and able to save again, and a kill in the
// middle of a flush leaves the progress as it was before the flush or after it.
#include "tests/progression/ProgressKit.h"

#include "platform/store/SqliteStore.h"
#include "tests/platform/store/StoreTestFolder.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace td::test {
namespace {

TEST(ProgressStore, AnUnreadableFileIsMovedAsideAndTheLoadoutScreenStartsAfresh) {
    StoreTestFolder folder;
    {
        std::ofstream f(folder.path, std::ios::binary);
        f << "not a store at all, only what a broken write might leave behind...............";
    }
    std::string movedAside;
    {
        ProgressKit k("MainMenu");
        auto opened = SqliteStore::Open(folder.path, k.world.log());
        EXPECT_EQ(k.world.log().Count(LogLevel::Error), 1);
        movedAside = opened->movedAsidePath();
        k.world.SetStore(std::move(opened));
        k.Load("Play Menu");
        LoadOutController& l = k.loadout();
        for (int c = 0; c < kCategoryCount; ++c) EXPECT_EQ(l.Label(c)->text, l.Items(c).front());
        k.store().SetInt(UnlockKey("P1ColorUnlocked", 2), 1);
        l.P1ColorButton("right");
        l.SetLoadout();
        EXPECT_FALSE(k.store().HasPendingChanges());
    }
    LogBook log;
    log.echo = false;
    auto reopened = SqliteStore::Open(folder.path, log);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(reopened->GetInt(UnlockKey("P1ColorUnlocked", 2)), 1);
    EXPECT_FALSE(reopened->GetString("P1ColorName").empty());
    ASSERT_FALSE(movedAside.empty());
    EXPECT_TRUE(std::filesystem::exists(movedAside)) << "the unreadable file is kept beside the new one";
}

// Every unlock key, counter and flag of the game, all set to `generation`.
void WriteGeneration(LocalStore& store, const std::array<std::vector<std::string>, 6>& catalogue, int generation) {
    for (int c = 0; c < kCategoryCount; ++c)
        for (int i = 0; i < static_cast<int>(catalogue[static_cast<size_t>(c)].size()); ++i)
            store.SetInt(UnlockKey(kCategories[c].unlockBase, i), generation);
    for (std::string_view key : {progress_keys::kBattlesPlayed, progress_keys::kTrainingModeRallies, progress_keys::kTargetsDestroyed})
        store.SetInt(key, generation);
    store.SetInt(MilestoneKey(progress_keys::kBattlesPlayedPrefix, 100), generation);
}

TEST(ProgressStore, AKillDuringAFlushLeavesTheProgressBeforeOrAfterIt) {
    auto catalogue = DefaultCatalogue();
    std::set<int> generationsSeen;
    // Kills at different moments of the writing loop.
    for (int delayMs : {3, 7, 12, 20, 35}) {
        StoreTestFolder folder;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LogBook quiet;
            quiet.echo = false;
            auto store = SqliteStore::Open(folder.path, quiet);
            for (int g = 1;; ++g) {
                WriteGeneration(*store, catalogue, g);
                store->Save();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        LogBook log;
        log.echo = false;
        auto store = SqliteStore::Open(folder.path, log);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "killed after " << delayMs << " ms";
        int generation = store->GetInt(progress_keys::kBattlesPlayed, 0);
        generationsSeen.insert(generation);
        for (int c = 0; c < kCategoryCount; ++c)
            for (int i = 0; i < static_cast<int>(catalogue[static_cast<size_t>(c)].size()); ++i)
                ASSERT_EQ(store->GetInt(UnlockKey(kCategories[c].unlockBase, i), 0), generation)
                    << "killed after " << delayMs << " ms: " << UnlockKey(kCategories[c].unlockBase, i);
        EXPECT_EQ(store->GetInt(progress_keys::kTargetsDestroyed, 0), generation);
        EXPECT_EQ(store->GetInt("BATTLES_PLAYED_100", 0), generation);
    }
    // The kills landed at different points of the loop, not all before the first flush.
    EXPECT_GE(generationsSeen.size(), 2u);
}

}  // namespace
}  // namespace td::test
