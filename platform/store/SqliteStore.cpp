// The SQLite backend of the local store: opening the file and checking its
// health (telling a damaged file, which is moved aside, from one that is only
// locked or not permitted, which is left alone), and writing each flush in one
// transaction.
//
// Sections: opening and health check | flushing
#include "platform/store/SqliteStore.h"

#include "platform/core/Log.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/StoreRows.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace td {

namespace fs = std::filesystem;

// Opening and health check ---------------------------------------------------

namespace {
StoreCell ReadCell(sqlite3_stmt* st, int column) {
    StoreCell cell;
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_INTEGER:
            cell.type = StoreCell::Type::Integer;
            cell.integer = sqlite3_column_int64(st, column);
            break;
        case SQLITE_FLOAT:
            cell.type = StoreCell::Type::Real;
            cell.real = sqlite3_column_double(st, column);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            cell.type = sqlite3_column_type(st, column) == SQLITE_TEXT ? StoreCell::Type::Text : StoreCell::Type::Blob;
            // The bytes first, their count after: the count is of the form just fetched.
            auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, column));
            if (bytes) cell.bytes.assign(bytes, static_cast<size_t>(sqlite3_column_bytes(st, column)));
            break;
        }
        default:
            break;
    }
    return cell;
}

// Runs `sql` again while a lock of another connection stands in its way, up to
// `timeoutMs`. SQLite's busy time-out does not wait for a statement that has
// begun to read and then needs to write, as switching a new file to WAL does
// when copies of the game start together; the statements here can be repeated.
int ExecWaiting(sqlite3* db, const char* sql, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int rc;
    while ((rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK && (rc & 0xff) == SQLITE_BUSY &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return rc;
}
}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, LogBook& log, int busyTimeoutMs) {
    auto store = std::unique_ptr<SqliteStore>(new SqliteStore(log, path, busyTimeoutMs));
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    Attempt attempt;
    if (ec) {
        attempt = {IsPermissionErrno(ec.value()) ? Outcome::NoPermission : Outcome::Unusable,
                   "its folder '" + parent.string() + "' could not be created: " + ec.message()};
    } else {
        {
            StoreFolderLock reading(parent.string(), StoreFolderLock::Mode::Shared);
            attempt = store->OpenHealthy();
        }
        if (attempt.outcome == Outcome::Damaged) attempt = store->ReplaceDamaged();
    }
    store->Settle(attempt);
    return store;
}

SqliteStore::~SqliteStore() { CloseDatabase(); }

SqliteStore::Attempt SqliteStore::OpenHealthy() {
    Attempt attempt = OpenDatabase();
    if (attempt.outcome == Outcome::Healthy) attempt = LoadAll();
    if (attempt.outcome != Outcome::Healthy) CloseDatabase();
    return attempt;
}

SqliteStore::Attempt SqliteStore::OpenDatabase() {
    int rc = sqlite3_open_v2(requestedPath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    // Another copy's flush holds the lock for milliseconds: wait rather than fail.
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    // SQLite quietly opens a file it may read but not write read-only; nothing
    // could be saved, and the setup below would already try to write.
    if (sqlite3_db_readonly(db_, "main") == 1) return {Outcome::NoPermission, "it opens read-only"};
    // Opening is lazy: the first statements are what find a damaged file.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, ivalue INTEGER, svalue TEXT);";
    if ((rc = ExecWaiting(db_, setup, busyTimeoutMs_)) != SQLITE_OK) return Failed(rc);
    sqlite3_stmt* check = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK) return Failed(rc);
    Attempt attempt{Outcome::Healthy, ""};
    if ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string verdict = text ? text : "";
        // The check's own report of damage counts as SQLite saying the file is corrupt.
        if (verdict != "ok") attempt = {Outcome::Damaged, "quick_check: " + verdict};
    } else {
        attempt = Failed(rc);
    }
    sqlite3_finalize(check);
    return attempt;
}

SqliteStore::Attempt SqliteStore::LoadAll() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, ivalue, svalue FROM kv", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    std::vector<StoreRow> rows;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) rows.push_back({ReadCell(st, 0), ReadCell(st, 1), ReadCell(st, 2)});
    // A read that stopped half way gives no partial store.
    Attempt attempt = rc == SQLITE_DONE ? Attempt{Outcome::Healthy, ""} : Failed(rc);
    sqlite3_finalize(st);
    if (attempt.outcome != Outcome::Healthy) return attempt;
    StoreRowsRead read = ReadStoreRows(rows);
    if (read.skipped > 0)
        log_.Warning("The local store '" + requestedPath_ + "' has " + std::to_string(read.skipped) +
                     " row(s) that do not fit (no text key, or not one integer or text value); they are read as "
                     "missing and left in the file.");
    ReplaceValues(std::move(read.values));
    return attempt;
}

SqliteStore::Attempt SqliteStore::Failed(int rc) const {
    std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return {Outcome::Damaged, detail};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {Outcome::InUse, detail};
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return {Outcome::NoPermission, detail};
        default:
            break;
    }
    // A file that cannot be opened, or an I/O error, for want of permission; SQLite
    // retries a failed open read-only, so its last errno may not tell, the file's
    // and folder's permissions do.
    bool permission = (db_ && IsPermissionErrno(sqlite3_system_errno(db_))) ||
                      ((rc & 0xff) == SQLITE_CANTOPEN && !StoreAccessProblem(requestedPath_).empty());
    return {permission ? Outcome::NoPermission : Outcome::Unusable, detail};
}

void SqliteStore::CloseDatabase() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

SqliteStore::Attempt SqliteStore::ReplaceDamaged() {
    StoreFolderLock alone(fs::path(requestedPath_).parent_path().string(), StoreFolderLock::Mode::Exclusive);
    // Another copy that found the same damage may have moved the file aside while this one waited.
    Attempt again = OpenHealthy();
    if (again.outcome != Outcome::Damaged) return again;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string error;
    std::string aside = MoveStoreAside(requestedPath_, stamp, error);
    if (aside.empty()) {
        Outcome outcome = StoreAccessProblem(requestedPath_).empty() ? Outcome::Unusable : Outcome::NoPermission;
        return {outcome, "it cannot be read (" + again.detail + ") and could not be moved aside: " + error};
    }
    movedAside_ = aside;
    log_.Error("The local store '" + requestedPath_ + "' could not be read (" + again.detail + "); it was moved to '" +
               aside + "' and the game starts with an empty store.");
    Attempt fresh = OpenHealthy();
    if (fresh.outcome == Outcome::Damaged) fresh.outcome = Outcome::Unusable;
    return fresh;
}

void SqliteStore::Settle(const Attempt& attempt) {
    const std::string what = "The local store '" + requestedPath_ + "' ";
    const std::string kept = "; the file is left as it is and nothing will be saved this run.";
    switch (attempt.outcome) {
        case Outcome::Healthy:
            state_ = State::Saving;
            path_ = requestedPath_;
            return;
        case Outcome::InUse:
            state_ = State::InUse;
            log_.Error(what + "is in use by another copy of the game (still locked after " + std::to_string(busyTimeoutMs_) +
                       " ms: " + attempt.detail + ")" + kept);
            break;
        case Outcome::NoPermission: {
            state_ = State::NoPermission;
            std::string problem = StoreAccessProblem(requestedPath_);
            log_.Error(what + "cannot be read or written for lack of permission (" +
                       (problem.empty() ? attempt.detail : problem + ": " + attempt.detail) + ")" + kept);
            break;
        }
        case Outcome::Damaged:
        case Outcome::Unusable:
            state_ = State::Unusable;
            log_.Error(what + "could not be used (" + attempt.detail + ")" + kept);
            break;
    }
    CloseDatabase();
    StopSaving();
}

// Flushing -------------------------------------------------------------------

bool SqliteStore::WriteChanges(const StoreChanges& changes) {
    // Save() asks only while the store is saving, and then the file is open.
    if (!db_) return false;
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
