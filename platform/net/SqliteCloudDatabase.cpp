/*
 * Runs the shared reads and writes on one SQLite handle, db_, from the worker thread. Connect
 * opens it when it is null; Query closes and nulls it when the file proves unusable, so the next
 * Connect opens it again.
 */
#include "platform/net/SqliteCloudDatabase.h"

#include <sqlite3.h>

namespace td {

SqliteCloudDatabase::SqliteCloudDatabase(std::string file, ReplyLinkPtr link)
    : SqlCloudDatabase(std::move(link)), file_(std::move(file)) {}

SqliteCloudDatabase::~SqliteCloudDatabase() {
    // The worker may be inside Query, so it must end before db_ closes and before this class's
    // overrides are gone.
    StopWorker();
    if (db_) sqlite3_close(db_);
}

bool SqliteCloudDatabase::Connect(std::string& error) {
    if (db_) return true;
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it holds the message and
        // must still be closed.
        error = "cannot open '" + file_ + "': " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Another install writing the shared file holds it for a moment; wait for it.
    sqlite3_busy_timeout(db_, 10000);
    return true;
}

bool SqliteCloudDatabase::Query(const std::string& sql, const std::vector<SqlParam>& params, std::vector<SqlRow>& rows,
                                std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1: params[0] binds to the first '?'.
        int at = static_cast<int>(i + 1);
        if (params[i].integer) sqlite3_bind_int64(stmt, at, std::strtoll(params[i].text.c_str(), nullptr, 10));
        else sqlite3_bind_text(stmt, at, params[i].text.c_str(), static_cast<int>(params[i].text.size()), SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        SqlRow row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            // The text is fetched before its byte count, because the fetch may convert the column;
            // NULL becomes an empty string.
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
        }
        rows.push_back(std::move(row));
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) error = sqlite3_errmsg(db_);
    // Finalized before any close, since sqlite3_close refuses while a statement is open.
    sqlite3_finalize(stmt);
    // A file that turned out to be no database is opened afresh next time.
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return ok;
}

}  // namespace td
