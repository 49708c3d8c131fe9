// The embedded cloud database: a SQLite file (in the data folder by default, or in
// a folder that several installs share), or an in-memory one for runs that keep
// nothing. Several processes may use one file: writers wait for each other.
#pragma once

#include "platform/net/SqlCloudDatabase.h"

struct sqlite3;

namespace td {

class SqliteCloudDatabase final : public SqlCloudDatabase {
public:
    // `file` ":memory:" keeps the database in memory for the life of this object.
    SqliteCloudDatabase(std::string file, ReplyLinkPtr link);
    ~SqliteCloudDatabase() override;
    const char* BackendName() const override { return "sqlite"; }

protected:
    bool Connect(std::string& error) override;
    bool Query(const std::string& sql, const std::vector<SqlParam>& params, std::vector<SqlRow>& rows, std::string& error) override;
    char Marker() const override { return '?'; }
    std::string Describe() const override { return "sqlite:" + file_; }

private:
    std::string file_;
    sqlite3* db_ = nullptr;
};

}  // namespace td
