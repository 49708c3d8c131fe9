// The local store in an SQLite file in the data folder. Writes wait in memory and
// each Save() writes them in one transaction, so a crash loses only what was not
// flushed and never leaves half a flush.
//
// Opening never fails and never loses a file. Only a file SQLite finds not to be a
// database, or corrupt, is moved aside (under a name no other file has) and the
// game starts with an empty store. A file in use by another process past the busy
// time-out, or one the game lacks permission for, is left exactly as it is: the
// error is logged once and the store runs without saving (saving() false).
//
// Two copies of the game on one data folder share the file: WAL mode lets them
// read and flush side by side, each flush is one transaction written only with the
// keys that copy changed since its last flush, so the changes of both survive. A
// key both changed holds the value of the later flush; DeleteAll clears every key,
// the other copy's too. Each copy reads the file once, at open.
#pragma once

#include "platform/store/BufferedStore.h"

#include <memory>
#include <string>

struct sqlite3;

namespace td {

class LogBook;

class SqliteStore final : public BufferedStore {
public:
    // How long a statement waits for another process's lock before giving up.
    static constexpr int kBusyTimeoutMs = 5000;

    enum class State {
        // The file is open and every Save() writes to it.
        Saving,
        // Another process held the file locked past the busy time-out.
        InUse,
        // The file or its folder cannot be read or written by this user.
        NoPermission,
        // Any other failure (an I/O error, a full disk, a table of another shape).
        Unusable,
    };

    // Opens (or creates) the store file. Never fails; see the file note for what
    // happens to a file that cannot be used.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, LogBook& log, int busyTimeoutMs = kBusyTimeoutMs);
    ~SqliteStore() override;

    State state() const { return state_; }
    // The file in use; empty when no file could be used and the values live in memory only.
    const std::string& path() const { return path_; }
    // Where an unreadable file was moved, if that happened at open.
    const std::string& movedAsidePath() const { return movedAside_; }

protected:
    bool WriteChanges(const StoreChanges& changes) override;

private:
    // What one try at opening the file found.
    enum class Outcome { Healthy, Damaged, InUse, NoPermission, Unusable };
    struct Attempt {
        Outcome outcome = Outcome::Unusable;
        // SQLite's or the system's words for what went wrong.
        std::string detail;
    };

    SqliteStore(LogBook& log, std::string path, int busyTimeoutMs)
        : log_(log), requestedPath_(std::move(path)), busyTimeoutMs_(busyTimeoutMs) {}
    // Opening and the health check, together: healthy with the file's values
    // loaded, or the file closed again and why.
    Attempt OpenHealthy();
    Attempt OpenDatabase();
    Attempt LoadAll();
    // The outcome of a failed SQLite call `rc` on the open connection.
    Attempt Failed(int rc) const;
    void CloseDatabase();
    // The damaged file is checked again under the folder lock and moved aside
    // only if it still is; then a new one is opened.
    Attempt ReplaceDamaged();
    // Sets the state from the last attempt and logs why the store is not saving.
    void Settle(const Attempt& attempt);

    LogBook& log_;
    std::string requestedPath_;
    int busyTimeoutMs_;
    std::string path_;
    std::string movedAside_;
    State state_ = State::Saving;
    sqlite3* db_ = nullptr;
};

}  // namespace td
