// The contract every local store backend keeps, run against each of them: defaults
// on read, the key test, types kept apart, deletes, pending changes until a flush,
// and flushed values reading back the same in the next run.
#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/store/StoreTestFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using namespace td;

namespace {

// Each backend as the tests open it. NextRun() is the store that a later run of
// the game would read.
struct MemoryBackend {
    static constexpr const char* kName = "MemoryStore";
    std::unique_ptr<LocalStore> store = std::make_unique<MemoryStore>();
    // Memory lives for one run: the next run is this same store.
    LocalStore& NextRun() { return *store; }
};

struct SqliteBackend {
    static constexpr const char* kName = "SqliteStore";
    // The log and the folder are declared before the stores on purpose. Members are destroyed in
    // reverse order, so both stores are gone before the folder and the log they were opened with.
    LogBook log = QuietLog();
    StoreTestFolder folder;
    std::unique_ptr<LocalStore> store = SqliteStore::Open(folder.path, log);
    std::unique_ptr<LocalStore> next;
    // The same file opened anew, while the first store is still open.
    LocalStore& NextRun() {
        // A further call replaces the store opened by the previous one, so a reference returned
        // earlier is no longer valid after it.
        next = SqliteStore::Open(folder.path, log);
        return *next;
    }
    static LogBook QuietLog() {
        LogBook quiet;
        quiet.echo = false;
        return quiet;
    }
};

// GoogleTest builds a new fixture for each test, so every test starts with its own backend and no
// values from another. A backend needs a default constructor, kName, a store member and NextRun().
template <class Backend>
struct LocalStoreContract : ::testing::Test {
    Backend backend;
    // Bound to the backend's store, so it has to be declared after the backend. Tests reach it
    // through this->, because the fixture is a base class that depends on the template parameter.
    LocalStore& store = *backend.store;
};

// GoogleTest asks this for the name of each type. Without it the suites would be told apart only
// by an index.
struct BackendNames {
    template <class Backend>
    static std::string GetName(int) {
        return Backend::kName;
    }
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(LocalStoreContract, Backends, BackendNames);

}  // namespace

TYPED_TEST(LocalStoreContract, MissingKeysReadAsTheDefault) {
    LocalStore& s = this->store;
    EXPECT_EQ(s.GetInt("Missing", 7), 7);
    EXPECT_EQ(s.GetInt("Missing"), 0);
    EXPECT_EQ(s.GetString("Missing", "none"), "none");
    EXPECT_EQ(s.GetString("Missing"), "");
    // Checked after the reads: asking for a default must not store it under the key.
    EXPECT_FALSE(s.HasKey("Missing"));
}

TYPED_TEST(LocalStoreContract, AKeyHoldsOneTypeAndTheOtherReadsAsTheDefault) {
    LocalStore& s = this->store;
    s.SetString("P1ColorName", "Blue");
    s.SetInt("BattlesPlayed", 3);
    EXPECT_TRUE(s.HasKey("P1ColorName"));
    EXPECT_EQ(s.GetString("P1ColorName"), "Blue");
    EXPECT_EQ(s.GetInt("P1ColorName", -1), -1) << "a text key read as an integer gives the default";
    EXPECT_EQ(s.GetInt("BattlesPlayed"), 3);
    EXPECT_EQ(s.GetString("BattlesPlayed", "none"), "none") << "an integer key read as a text gives the default";
    // A later write of the other type replaces the value and its type.
    s.SetString("BattlesPlayed", "many");
    // Both types are read again, since the old 3 must not survive beside the new text.
    EXPECT_EQ(s.GetInt("BattlesPlayed", -1), -1);
    EXPECT_EQ(s.GetString("BattlesPlayed"), "many");
}

TYPED_TEST(LocalStoreContract, DeleteKeyRemovesOneKeyAndDeleteAllEvery) {
    LocalStore& s = this->store;
    s.SetInt("A", 1);
    s.SetInt("B", 2);
    s.SetString("C", "c");
    s.DeleteKey("A");
    EXPECT_FALSE(s.HasKey("A"));
    EXPECT_EQ(s.GetInt("A", -1), -1);
    EXPECT_EQ(s.GetInt("B"), 2);
    // Deleting a key that was never set is allowed and does not create it.
    s.DeleteKey("NeverSet");
    EXPECT_FALSE(s.HasKey("NeverSet"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("B"));
    EXPECT_FALSE(s.HasKey("C"));
    s.SetInt("AfterClear", 4);
    EXPECT_EQ(s.GetInt("AfterClear"), 4);
}

TYPED_TEST(LocalStoreContract, ChangesArePendingUntilSave) {
    LocalStore& s = this->store;
    EXPECT_TRUE(s.saving());
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_TRUE(s.Save()) << "a flush with nothing to write succeeds";

    s.SetInt("Counter", 1);
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_EQ(s.GetInt("Counter"), 1) << "a flush keeps the values readable";

    // A delete has to reach the stored data as well, so it is pending until a flush just as a
    // write is.
    s.DeleteKey("Counter");
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.HasPendingChanges());

    s.DeleteAll();
    EXPECT_TRUE(s.HasPendingChanges()) << "a clear is a change even of an empty store";
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.HasPendingChanges());
}

TYPED_TEST(LocalStoreContract, FlushedValuesReadBackTheSameInTheNextRun) {
    struct Case {
        std::string key;
        std::variant<int, std::string> value;
    };
    // The values sit where a backend is likely to slip: both ends of the int range, an empty text
    // that must not turn into a missing key, SQL syntax that must stay plain data, characters
    // outside ASCII, and an empty key.
    const std::vector<Case> cases = {
        {"Zero", 0},
        {"Negative", -42},
        {"Largest", INT_MAX},
        {"Smallest", INT_MIN},
        {"EmptyText", std::string()},
        {"Quote", std::string("it's \"fine\"; DROP TABLE kv; --")},
        {"Accents", std::string("Gr\u00fcn \u00e9t\u00e9 \u2605")},
        {"LongText", std::string(10000, 'x')},
        {"key with spaces_3", 1},
        {"", std::string("an empty key is a key")},
    };
    LocalStore& s = this->store;
    for (auto& c : cases) {
        if (auto* i = std::get_if<int>(&c.value))
            s.SetInt(c.key, *i);
        else
            s.SetString(c.key, std::get<std::string>(c.value));
    }
    s.SetInt("Overwritten", 1);
    s.SetInt("Deleted", 1);
    // Set and deleted within one flush, so the next run must not see it at all. "Deleted" differs:
    // the first flush writes it, and the second has to take it out again.
    s.SetInt("SetAndDeletedBeforeAFlush", 1);
    s.DeleteKey("SetAndDeletedBeforeAFlush");
    ASSERT_TRUE(s.Save());
    // A second flush changes what the first one wrote.
    s.SetInt("Overwritten", 2);
    s.DeleteKey("Deleted");
    ASSERT_TRUE(s.Save());

    LocalStore& next = this->backend.NextRun();
    for (auto& c : cases) {
        SCOPED_TRACE("key '" + c.key + "'");
        ASSERT_TRUE(next.HasKey(c.key));
        // The default always differs from the expected value, so a lost value can't pass by luck:
        // "Zero" is read with default 1, the other integers with 0. No case stores the text
        // "default".
        if (auto* i = std::get_if<int>(&c.value))
            EXPECT_EQ(next.GetInt(c.key, *i == 0 ? 1 : 0), *i);
        else
            EXPECT_EQ(next.GetString(c.key, "default"), std::get<std::string>(c.value));
    }
    EXPECT_EQ(next.GetInt("Overwritten"), 2);
    EXPECT_FALSE(next.HasKey("Deleted"));
    EXPECT_FALSE(next.HasKey("SetAndDeletedBeforeAFlush"));
    EXPECT_FALSE(next.HasPendingChanges()) << "values read at open are not changes";
}
