// The SQLite backend of the local store: opening the file and checking its
// health (moving an unreadable one aside), and writing each flush in one transaction.
//
// Sections: opening and health check | flushing
#include "platform/store/SqliteStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

namespace td {

namespace fs = std::filesystem;

// Opening and health check ---------------------------------------------------

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, LogBook& log) {
    auto store = std::unique_ptr<SqliteStore>(new SqliteStore(log));
    store->path_ = path;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (store->OpenHealthy()) return store;

    // Unreadable: keep the old file for whoever wants to look at it, start a new one.
    if (!store->MoveAside()) {
        store->path_.clear();
        return store;
    }
    if (!store->OpenHealthy()) {
        store->path_.clear();
        log.Error("A new local store could not be created at '" + path + "'; progress is kept in memory only this run.");
    }
    return store;
}

SqliteStore::~SqliteStore() { CloseDatabase(); }

bool SqliteStore::OpenHealthy() {
    if (OpenDatabase() && LoadAll()) return true;
    CloseDatabase();
    return false;
}

bool SqliteStore::OpenDatabase() {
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
    bool ok = sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) ?: "") == "ok";
    sqlite3_finalize(check);
    return ok;
}

bool SqliteStore::LoadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, ivalue, svalue FROM kv", -1, &st, nullptr) != SQLITE_OK) return false;
    StoreValues values;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // A text lives in svalue, an integer in ivalue with svalue NULL.
        if (sqlite3_column_type(st, 2) != SQLITE_NULL)
            values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        else
            values[key] = static_cast<int>(sqlite3_column_int64(st, 1));
    }
    sqlite3_finalize(st);
    // A read that stopped half way counts as unreadable: no partial store.
    if (rc != SQLITE_DONE) return false;
    ReplaceValues(std::move(values));
    return true;
}

void SqliteStore::CloseDatabase() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteStore::MoveAside() {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = path_ + ".unreadable-" + std::to_string(stamp);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        log_.Error("The local store '" + path_ + "' cannot be read and could not be moved aside (" + ec.message() +
                   "); progress is kept in memory only this run.");
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (fs::exists(path_ + suffix, e2)) fs::rename(path_ + suffix, aside + suffix, e2);
    }
    movedAside_ = aside;
    log_.Error("The local store '" + path_ + "' could not be read; it was moved to '" + aside +
               "' and the game starts with an empty store.");
    return true;
}

// Flushing -------------------------------------------------------------------

bool SqliteStore::WriteChanges(const StoreChanges& changes) {
    // No usable file this run: Open has said so in the log, and the values stay in memory.
    if (!db_) return true;
    auto fail = [&](const char* what) {
        log_.Error(std::string("The local store could not be saved (") + what + ": " + sqlite3_errmsg(db_) +
                   "); the changes are kept for the next save.");
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    if (changes.clearFirst && sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("clear");
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, ivalue, svalue) VALUES (?1, ?2, ?3)", -1, &put, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr) != SQLITE_OK) {
        sqlite3_finalize(put);
        sqlite3_finalize(del);
        return fail("prepare");
    }
    bool ok = true;
    for (auto& [key, value] : changes.writes) {
        sqlite3_stmt* st = value ? put : del;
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
        if (sqlite3_step(st) != SQLITE_DONE) {
            ok = false;
            break;
        }
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (!ok) return fail("write");
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    return true;
}

}  // namespace td
