/*
 * Runs cloud reads and writes as jobs on a worker and posts the results through the reply link, so
 * callers do not wait on the database. A job that needs the database first passes Ready, which
 * connects and makes the table, then runs SQL through the derived class's Query. Jobs hold `this`,
 * so the object must outlive them. rootText_ is written by jobs and read from outside, hence its
 * mutex.
 */
#include "platform/net/SqlCloudDatabase.h"

namespace td {

template <class Result>
void SqlCloudDatabase::Reply(std::function<void(Result)> done, Result result) {
    link_->Post([done = std::move(done), result = std::move(result)] { done(result); });
}

// Jobs call virtual methods of the derived class, so the worker must end before that part is
// destroyed. No operation may be started afterwards, as worker_ is then null.
void SqlCloudDatabase::StopWorker() { worker_.reset(); }

std::string SqlCloudDatabase::RootText() const {
    std::lock_guard lock(rootMutex_);
    return rootText_;
}

bool SqlCloudDatabase::Ready(std::string& error) {
    if (!Connect(error)) {
        // A failed connection forgets the table, so the statement that creates it runs again after
        // the next successful one.
        tableReady_ = false;
        return false;
    }
    if (tableReady_) return true;
    std::vector<SqlRow> rows;
    // Two installs creating the table at once: the loser's attempt fails once.
    if (!Query(CloudSql::CreateTable(), {}, rows, error) && !Query(CloudSql::CreateTable(), {}, rows, error)) return false;
    tableReady_ = true;
    std::lock_guard lock(rootMutex_);
    rootText_ = Describe();
    return true;
}

void SqlCloudDatabase::CheckDependencies(std::function<void(DependencyStatus, std::string)> done) {
    worker_->Run([this, done = std::move(done)]() mutable {
        std::string error;
        bool ok = Ready(error);
        link_->Post([done = std::move(done), ok, error] { done(ok ? DependencyStatus::Available : DependencyStatus::Unavailable, error); });
    });
}

void SqlCloudDatabase::Read(std::string path, std::function<void(CloudReadResult)> done) {
    worker_->Run([this, path = std::move(path), done = std::move(done)]() mutable { Reply(std::move(done), DoRead(path)); });
}

void SqlCloudDatabase::Write(std::string path, std::string json, std::optional<int64_t> expectedRevision,
                             std::function<void(CloudWriteResult)> done) {
    worker_->Run([this, path = std::move(path), json = std::move(json), expectedRevision, done = std::move(done)]() mutable {
        Reply(std::move(done), DoWrite(path, json, expectedRevision));
    });
}

CloudReadResult SqlCloudDatabase::DoRead(const std::string& path) {
    CloudReadResult out;
    out.snapshot.path = path;
    std::vector<SqlRow> rows;
    if (!Ready(out.error) || !Query(CloudSql::With(CloudSql::SelectNode(), Marker()), {{path}}, rows, out.error)) return out;
    for (auto& row : rows) {
        if (row.size() != 3) continue;
        CloudDocument d{row[0], row[1], 0};
        // The revision arrives as text: "12" becomes 12, and text with no leading number becomes
        // 0.
        d.revision = std::strtoll(row[2].c_str(), nullptr, 10);
        out.snapshot.documents.push_back(std::move(d));
    }
    // Set once the query has run, so a path with no rows is a success with no documents.
    out.ok = true;
    return out;
}

CloudWriteResult SqlCloudDatabase::DoWrite(const std::string& path, const std::string& json, std::optional<int64_t> expected) {
    CloudWriteResult out;
    // Checked before Ready, so an oversized document never causes a connection.
    if (json.size() > kCloudMaxDocument) {
        out.error = "the document is " + std::to_string(json.size()) + " bytes, more than the database takes";
        return out;
    }
    if (!Ready(out.error)) return out;
    std::vector<SqlRow> rows;
    bool ran = false;
    // No expected revision writes regardless, 0 means the document must not exist yet, and 7, say,
    // writes only while the stored revision is still 7.
    if (!expected) ran = Query(CloudSql::With(CloudSql::Upsert(), Marker()), {{path}, {json}}, rows, out.error);
    else if (*expected == 0) ran = Query(CloudSql::With(CloudSql::InsertNew(), Marker()), {{path}, {json}}, rows, out.error);
    else ran = Query(CloudSql::With(CloudSql::UpdateIf(), Marker()), {{path}, {json}, {std::to_string(*expected), true}}, rows, out.error);
    if (!ran) return out;
    // The conditional statements return no row when the revision was not the expected one.
    if (rows.empty() || rows[0].empty()) {
        // Marks a lost race apart from a failed statement, which returned above without this flag.
        out.conflict = true;
        out.error = "the document changed since it was read";
        return out;
    }
    out.revision = std::strtoll(rows[0][0].c_str(), nullptr, 10);
    out.ok = true;
    return out;
}

}  // namespace td
