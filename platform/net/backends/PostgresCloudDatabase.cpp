/*
 * Runs the shared reads and writes on one libpq connection, conn_, from the worker thread. Connect
 * opens or replaces it and sets the statement timeout through Query; Query drops it when the
 * server is lost, so the next Connect starts anew.
 */
#include "platform/net/PostgresCloudDatabase.h"

#include <libpq-fe.h>

namespace td {

namespace {
// libpq ends its messages with a newline: "timeout\n" becomes "timeout", and null becomes an empty
// string.
std::string Trimmed(const char* message) {
    std::string s = message ? message : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}
}  // namespace

PostgresCloudDatabase::PostgresCloudDatabase(std::string connection, ReplyLinkPtr link)
    : SqlCloudDatabase(std::move(link)), connection_(std::move(connection)) {}

PostgresCloudDatabase::~PostgresCloudDatabase() {
    // The worker may be using conn_, so it must end before the connection is closed.
    StopWorker();
    if (conn_) PQfinish(conn_);
}

bool PostgresCloudDatabase::Connect(std::string& error) {
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) return true;
    if (conn_) PQfinish(conn_);
    // The setting may be a key=value string or a URI; libpq expands it as the dbname.
    const char* keys[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {connection_.c_str(), "10", "thumbduel", nullptr};
    // The final 1 turns on the expansion of dbname; the null entries end both arrays.
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        error = conn_ ? Trimmed(PQerrorMessage(conn_)) : "out of memory";
        // A failed attempt still returns an object, which holds the message and must be freed
        // after it is read.
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        return false;
    }
    // Server notices ("already exists, skipping") are not the game's business.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    std::vector<SqlRow> rows;
    std::string timeout = "SET statement_timeout = " + std::to_string(statementTimeoutMs);
    return Query(timeout, {}, rows, error);
}

std::string PostgresCloudDatabase::Describe() const {
    if (!conn_) return "postgresql";
    return std::string("postgresql://") + PQhost(conn_) + ":" + PQport(conn_) + "/" + PQdb(conn_);
}

bool PostgresCloudDatabase::Query(const std::string& sql, const std::vector<SqlParam>& params, std::vector<SqlRow>& rows,
                                  std::string& error) {
    std::vector<const char*> values;
    std::vector<Oid> types;
    for (auto& p : params) {
        values.push_back(p.text.c_str());
        // Values travel as text, so the declared type makes the server read "42" as a number.
        types.push_back(p.integer ? 20 /* int8 */ : 25 /* text */);
    }
    PGresult* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), types.data(), values.data(),
                                    nullptr, nullptr, 0);
    // A null result counts as a fatal error here, and PQclear accepts it.
    ExecStatusType status = PQresultStatus(result);
    bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (ok) {
        for (int r = 0; r < PQntuples(result); ++r) {
            SqlRow row;
            // A NULL column arrives as an empty string of length 0.
            for (int c = 0; c < PQnfields(result); ++c) row.emplace_back(PQgetvalue(result, r, c), PQgetlength(result, r, c));
            rows.push_back(std::move(row));
        }
    } else {
        error = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
        if (error.empty()) error = Trimmed(PQerrorMessage(conn_));
    }
    PQclear(result);
    // A lost server: the next operation connects again.
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Done last, because the error text above is read from this connection.
        PQfinish(conn_);
        conn_ = nullptr;
    }
    return ok;
}

}  // namespace td
