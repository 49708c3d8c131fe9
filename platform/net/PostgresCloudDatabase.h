// The cloud database on a PostgreSQL server (or anything that speaks its protocol)
// through libpq. The connection string comes from a setting; empty fields fall back
// to libpq's own environment (PGHOST, PGPORT, PGUSER, PGPASSWORD, PGDATABASE).
// Every value is bound as a parameter, never written into the SQL.
#pragma once

#include "platform/net/SqlCloudDatabase.h"

typedef struct pg_conn PGconn;

namespace td {

class PostgresCloudDatabase final : public SqlCloudDatabase {
public:
    PostgresCloudDatabase(std::string connection, ReplyLinkPtr link);
    ~PostgresCloudDatabase() override;
    const char* BackendName() const override { return "postgresql"; }

    // Longest wait for one statement; a server that is slower fails the operation.
    int statementTimeoutMs = 15000;

protected:
    bool Connect(std::string& error) override;
    bool Query(const std::string& sql, const std::vector<SqlParam>& params, std::vector<SqlRow>& rows, std::string& error) override;
    char Marker() const override { return '$'; }
    std::string Describe() const override;

private:
    std::string connection_;
    PGconn* conn_ = nullptr;
};

}  // namespace td
