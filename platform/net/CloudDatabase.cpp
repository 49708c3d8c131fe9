/*
 * Finds documents inside a snapshot, escapes path segments, holds the SQL text, and implements the
 * database that refuses every request. Escaping and matching depend on each other: a raw "/" in a
 * name would add a level to the path, and both Child and SelectNode tell levels apart by that
 * character. The refusing database answers through its reply link, as a working one would, so
 * callers need no special case.
 */
#include "platform/net/CloudDatabase.h"

namespace td {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::Off: return "Off";
        case DependencyStatus::Unavailable: return "Unavailable";
    }
    return "Unavailable";
}

const CloudDocument* CloudSnapshot::Value() const {
    // Null is possible even when Exists() is true, if only deeper documents were found. The
    // pointer is into `documents` and lasts no longer than they do.
    for (auto& d : documents)
        if (d.path == path) return &d;
    return nullptr;
}

CloudSnapshot CloudSnapshot::Child(const std::string& name) const {
    CloudSnapshot child;
    child.path = path + "/" + name;
    // The closing slash keeps out siblings with a longer name: child "users/1" takes
    // "users/1/loadout" but not "users/12".
    std::string below = child.path + "/";
    for (auto& d : documents)
        if (d.path == child.path || d.path.compare(0, below.size(), below) == 0) child.documents.push_back(d);
    return child;
}

std::string CloudPathSegment(const std::string& raw) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, or a byte above 127 could give a negative index into kHex. A "/" (0x2F)
    // comes out as %2F.
    for (unsigned char c : raw) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    // An empty name would make "users//loadout"; it gets a segment of its own.
    return out.empty() ? "%00" : out;
}

const char* CloudSql::CreateTable() {
    return "CREATE TABLE IF NOT EXISTS cloud_documents (path TEXT PRIMARY KEY, body TEXT NOT NULL, revision BIGINT NOT NULL)";
}
const char* CloudSql::SelectNode() {
    // Comparing a substr instead of using LIKE keeps "%" and "_" in a path literal;
    // CloudPathSegment produces both.
    return "SELECT path, body, revision FROM cloud_documents WHERE path = @1 OR substr(path, 1, length(@1) + 1) = @1 || '/' "
           "ORDER BY path";
}
const char* CloudSql::InsertNew() {
    return "INSERT INTO cloud_documents (path, body, revision) VALUES (@1, @2, 1) ON CONFLICT (path) DO NOTHING RETURNING revision";
}
const char* CloudSql::UpdateIf() {
    // Check and increment are one statement: expecting 4 at revision 4 returns 5, and any other
    // revision returns no row.
    return "UPDATE cloud_documents SET body = @2, revision = revision + 1 WHERE path = @1 AND revision = @3 RETURNING revision";
}
const char* CloudSql::Upsert() {
    return "INSERT INTO cloud_documents (path, body, revision) VALUES (@1, @2, 1) "
           "ON CONFLICT (path) DO UPDATE SET body = excluded.body, revision = cloud_documents.revision + 1 RETURNING revision";
}

std::string CloudSql::With(const char* sql, char marker) {
    std::string out;
    // Every "@" is replaced, so the SQL may use it for placeholders only; with '$', "@1" becomes
    // "$1".
    for (const char* p = sql; *p; ++p) out += *p == '@' ? marker : *p;
    return out;
}

void OffCloudDatabase::CheckDependencies(std::function<void(DependencyStatus, std::string)> done) {
    link_->Post([done = std::move(done), reason = reason_] { done(DependencyStatus::Off, reason); });
}

void OffCloudDatabase::Read(std::string, std::function<void(CloudReadResult)> done) {
    CloudReadResult r;
    r.error = reason_;
    link_->Post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
}

void OffCloudDatabase::Write(std::string, std::string, std::optional<int64_t>, std::function<void(CloudWriteResult)> done) {
    // `conflict` stays false, so this failure does not look like a lost race.
    CloudWriteResult r;
    r.error = reason_;
    link_->Post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
}

}  // namespace td
