/*
 * Keeps integers and texts by key in memory and copies them to an SQLite table when asked. Opening
 * loads the whole table into values_, and reads are answered from there without touching the
 * database. A change goes both to values_ and to pending_, and Save() replays pending_ into the
 * file in one transaction. An unreadable file is renamed and a new one is started; if that fails
 * too, the store goes on without a database, marked by a null db_ and an empty path_.
 */
#include "platform/store/LocalStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

namespace td {

namespace fs = std::filesystem;

// Skips OpenDatabase() and sets no path_, so Save() takes its memory-only branch.
std::unique_ptr<LocalStore> LocalStore::InMemory(LogBook& log) { return std::unique_ptr<LocalStore>(new LocalStore(log)); }

std::unique_ptr<LocalStore> LocalStore::Open(const std::string& path, LogBook& log) {
    auto store = std::unique_ptr<LocalStore>(new LocalStore(log));
    store->path_ = path;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    // The order matters: LoadAll() needs the connection and the kv table that OpenDatabase() sets
    // up, and it is skipped when that returns false.
    if (store->OpenDatabase() && store->LoadAll()) return store;

    // Unreadable: move the file (and its journal) aside and start empty.
    store->CloseDatabase();
    // A load that stopped part way has already put rows into values_; they must not leak into the
    // empty store.
    store->values_.clear();
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = path + ".unreadable-" + std::to_string(stamp);
    // A successful rename clears ec, so an earlier folder error does not count here.
    fs::rename(path, aside, ec);
    if (ec) {
        log.Error("The local store '" + path + "' cannot be read and could not be moved aside (" + ec.message() +
                  "); progress is kept in memory only this run.");
        store->path_.clear();
        return store;
    }
    // SQLite finds these files by name, so one left behind would be taken for the new database's
    // own. With stamp 1000, "s.db-wal" becomes "s.db.unreadable-1000-wal".
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, aside + suffix, e2);
    }
    store->movedAside_ = aside;
    log.Error("The local store '" + path + "' could not be read; it was moved to '" + aside +
              "' and the game starts with an empty store.");
    if (!store->OpenDatabase() || !store->LoadAll()) {
        store->CloseDatabase();
        store->path_.clear();
        log.Error("A new local store could not be created at '" + path + "'; progress is kept in memory only this run.");
    }
    return store;
}

LocalStore::~LocalStore() { CloseDatabase(); }

bool LocalStore::OpenDatabase() {
    // SQLite usually hands back a handle even when opening fails, so db_ can be set after a false
    // return and still needs CloseDatabase().
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(db_, 2000);
    // Opening is lazy: the first statements are what find a damaged file.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, ivalue INTEGER, svalue TEXT);";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return false;
    // A sound file gives the single row "ok", otherwise the rows describe problems, so the first
    // row decides. The fallback to "" keeps a null pointer out of std::string.
    bool ok = sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) ?: "") == "ok";
    sqlite3_finalize(check);
    return ok;
}

bool LocalStore::LoadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, ivalue, svalue FROM kv", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Save() fills exactly one of the two value columns, so a non-null svalue means text. The
        // row ("level", 3, NULL) loads as the integer 3.
        if (sqlite3_column_type(st, 2) != SQLITE_NULL)
            values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        else
            values_[key] = static_cast<int>(sqlite3_column_int64(st, 1));
    }
    sqlite3_finalize(st);
    // The loop also ends on an error; only SQLITE_DONE means that every row was read.
    return rc == SQLITE_DONE;
}

void LocalStore::CloseDatabase() {
    if (db_) sqlite3_close(db_);
    // The null lets the destructor run after an earlier close, and tells Save() there is no
    // database.
    db_ = nullptr;
}

int LocalStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // The types are not converted: a key set to the text "7" gives defaultValue here.
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

std::string LocalStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

bool LocalStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void LocalStore::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    // Only the latest value per key is kept, so setting a key to 1, 2 and then 3 writes one row
    // holding 3.
    pending_[std::string(key)] = Value(value);
}

void LocalStore::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    pending_[std::string(key)] = Value(std::string(value));
}

void LocalStore::DeleteKey(std::string_view key) {
    values_.erase(std::string(key));
    // An empty optional stands for a deletion that Save() must still carry out in the file.
    pending_[std::string(key)] = std::nullopt;
}

void LocalStore::DeleteAll() {
    values_.clear();
    // Earlier changes are moot once the table is cleared, while later ones queue up again. Setting
    // a, calling DeleteAll() and setting b saves only b.
    pending_.clear();
    deleteAll_ = true;
}

bool LocalStore::Save() {
    if (!db_) {
        // Memory-only store: nothing to write, nothing lost that was promised.
        pending_.clear();
        deleteAll_ = false;
        return path_.empty();
    }
    if (!HasPendingChanges()) return true;
    // The message is built before ROLLBACK, which would replace the connection's last error.
    // pending_ and deleteAll_ stay untouched, so the next Save() repeats the whole set.
    auto fail = [&](const char* what) {
        log_.Error(std::string("The local store could not be saved (") + what + ": " + sqlite3_errmsg(db_) +
                   "); the changes are kept for the next save.");
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock at once, so a conflict with another writer shows up before
    // any row is changed.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    // The clear has to come before the pending writes, or it would remove them; inside the
    // transaction, a later failure brings the old rows back.
    if (deleteAll_ && sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("clear");
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, ivalue, svalue) VALUES (?1, ?2, ?3)", -1, &put, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr) != SQLITE_OK) {
        // Finalizing a null statement does nothing, so this covers a failure of either prepare.
        sqlite3_finalize(put);
        sqlite3_finalize(del);
        return fail("prepare");
    }
    bool ok = true;
    for (auto& [key, value] : pending_) {
        sqlite3_stmt* st = value ? put : del;
        // A statement that has been stepped must be reset before it accepts new bindings.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        // Keys and values are bound, never spliced into the statement.
        sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) {
            if (auto* i = std::get_if<int>(&*value)) {
                sqlite3_bind_int64(st, 2, *i);
                sqlite3_bind_null(st, 3);
            } else {
                auto& s = std::get<std::string>(*value);
                sqlite3_bind_null(st, 2);
                sqlite3_bind_text(st, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE) { ok = false; break; }
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (!ok) return fail("write");
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    // Forgotten only after the commit succeeded; until then these are the only record of what the
    // file lacks.
    pending_.clear();
    deleteAll_ = false;
    return true;
}

}  // namespace td
