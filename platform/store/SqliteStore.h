// The local store in an SQLite file in the data folder. Writes wait in memory and
// each Save() writes them in one transaction, so a crash loses only what was not
// flushed and never leaves half a flush. A file that cannot be read is moved
// aside (never deleted), an error is logged, and the game goes on with an empty store.
#pragma once

#include "platform/store/BufferedStore.h"

#include <memory>
#include <string>

struct sqlite3;

namespace td {

class LogBook;

class SqliteStore final : public BufferedStore {
public:
    // Opens (or creates) the store file. Never fails: an unreadable file is moved aside.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, LogBook& log);
    ~SqliteStore() override;

    // The file in use; empty when no file could be used and the values live in memory only.
    const std::string& path() const { return path_; }
    // Where an unreadable file was moved, if that happened at open.
    const std::string& movedAsidePath() const { return movedAside_; }

protected:
    bool WriteChanges(const StoreChanges& changes) override;

private:
    explicit SqliteStore(LogBook& log) : log_(log) {}
    // Opening and the health check, together: true with the file's values loaded,
    // false with the file closed again.
    bool OpenHealthy();
    bool OpenDatabase();
    bool LoadAll();
    void CloseDatabase();
    // Renames the unreadable file and its journals; false when the rename failed.
    bool MoveAside();

    LogBook& log_;
    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
};

}  // namespace td
