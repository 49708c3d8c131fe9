// A plain SQLite connection for the store's tests: to write a store file by hand,
// to hold its lock as another program would, and to check the file afterwards.
#pragma once

#include <sqlite3.h>

#include <string>

namespace td {

struct RawSqlite {
    sqlite3* db = nullptr;

    explicit RawSqlite(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~RawSqlite() { sqlite3_close(db); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    bool Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The first column of the first row as text; "" when there is none.
    std::string One(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out = text ? text : "";
        }
        sqlite3_finalize(st);
        return out;
    }
};

}  // namespace td
