// The local store: integers and texts by text key, defaults on read, a key test,
// and an explicit flush. Writes are kept in memory and written to SQLite in one
// transaction at each Save(), so a crash loses only what was not flushed and
// never leaves half a flush. A file that cannot be read is moved aside (never
// deleted), an error is logged, and the game goes on with an empty store.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace td {

class LogBook;

class LocalStore {
public:
    // Opens (or creates) the store file. Never fails: an unreadable file is moved aside.
    static std::unique_ptr<LocalStore> Open(const std::string& path, LogBook& log);
    // A store that lives in memory only (tests, headless runs without a data folder).
    static std::unique_ptr<LocalStore> InMemory(LogBook& log);
    ~LocalStore();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last flush in one transaction. False (with an
    // error logged) when the write failed; the changes stay pending for the next try.
    bool Save();
    bool HasPendingChanges() const { return !pending_.empty() || deleteAll_; }
    const std::string& path() const { return path_; }
    // Where an unreadable file was moved, if that happened at open.
    const std::string& movedAsidePath() const { return movedAside_; }

private:
    using Value = std::variant<int, std::string>;
    LocalStore(LogBook& log) : log_(log) {}
    bool OpenDatabase();
    bool LoadAll();
    void CloseDatabase();

    LogBook& log_;
    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    // Pending changes: a value to write, or nullopt to delete.
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
    bool deleteAll_ = false;
};

}  // namespace td
