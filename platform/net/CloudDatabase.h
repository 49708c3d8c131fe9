// The cloud database as the game sees it: JSON documents keyed by a path of
// segments joined by "/" ("users/<id>/loadout"). A read gives a snapshot of the
// node at a path: the document there and those below it, each with its revision.
// A write may be made conditional on the revision that was read, so two installs
// writing at once cannot lose each other's change: the loser hears `conflict`.
// Every answer comes on the main thread. Backends: a SQLite file (the embedded
// default; a folder two installs share serves as a shared database) and PostgreSQL
// through libpq, with every value bound as a parameter.
#pragma once

#include "platform/net/ReplyLink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace td {

enum class DependencyStatus { Available, Off, Unavailable };
const char* DependencyStatusName(DependencyStatus status);

struct CloudDocument {
    std::string path;
    std::string json;
    int64_t revision = 0;
};

// What a read found at a path.
struct CloudSnapshot {
    std::string path;
    // The document at the path and every one below it.
    std::vector<CloudDocument> documents;
    bool Exists() const { return !documents.empty(); }
    // The document exactly at the path, or none.
    const CloudDocument* Value() const;
    // The snapshot of the child `name` (one segment).
    CloudSnapshot Child(const std::string& name) const;
};

struct CloudReadResult {
    bool ok = false;
    std::string error;
    CloudSnapshot snapshot;
};

struct CloudWriteResult {
    bool ok = false;
    // The document's revision was not the one the write expected.
    bool conflict = false;
    std::string error;
    int64_t revision = 0;  // the written document's new revision
};

// Documents longer than this are refused by every backend.
inline constexpr size_t kCloudMaxDocument = 256 * 1024;

class CloudDatabase {
public:
    virtual ~CloudDatabase() = default;
    // Opens the database (creating its table when needed) and says whether it serves.
    virtual void CheckDependencies(std::function<void(DependencyStatus, std::string)> done) = 0;
    // The root's description for logs: where the database is, never a password.
    virtual std::string RootText() const = 0;
    // "sqlite", "postgresql", or "none" when switched off.
    virtual const char* BackendName() const = 0;
    virtual void Read(std::string path, std::function<void(CloudReadResult)> done) = 0;
    // `expectedRevision`: nullopt writes whatever is there; 0 only when nothing is;
    // n only when the document is still at revision n.
    virtual void Write(std::string path, std::string json, std::optional<int64_t> expectedRevision,
                       std::function<void(CloudWriteResult)> done) = 0;
};

// No database this run can reach (the browser reaches neither an embedded database
// nor PostgreSQL): the check says Off with `reason`, and every read and write fails
// with it, on the main thread.
class OffCloudDatabase final : public CloudDatabase {
public:
    OffCloudDatabase(ReplyLinkPtr link, std::string reason) : link_(std::move(link)), reason_(std::move(reason)) {}
    void CheckDependencies(std::function<void(DependencyStatus, std::string)> done) override;
    std::string RootText() const override { return "none"; }
    const char* BackendName() const override { return "none"; }
    void Read(std::string path, std::function<void(CloudReadResult)> done) override;
    void Write(std::string path, std::string json, std::optional<int64_t> expectedRevision,
               std::function<void(CloudWriteResult)> done) override;

private:
    ReplyLinkPtr link_;
    std::string reason_;
};

// One path segment that nothing typed can break out of: letters, digits, '-' and
// '_' stay; every other byte (a '/', a '.', a control character) becomes %XX.
std::string CloudPathSegment(const std::string& raw);

// The SQL both backends run, with ?N / $N placeholders written as @N.
struct CloudSql {
    static const char* CreateTable();
    static const char* SelectNode();      // @1 path
    static const char* InsertNew();       // @1 path, @2 json: nothing when it exists
    static const char* UpdateIf();        // @1 path, @2 json, @3 revision
    static const char* Upsert();          // @1 path, @2 json
    // `sql` with @N turned into `marker` N ('?' or '$').
    static std::string With(const char* sql, char marker);
};

}  // namespace td
