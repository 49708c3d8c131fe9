// What the two SQL backends of the cloud database share: the worker thread, the
// reads and the conditional writes, written once over a connection that each
// backend opens and queries in its own way. A connection lost mid-operation fails
// that operation and is opened again by the next.
#pragma once

#include "platform/net/CloudDatabase.h"
#include "platform/net/Worker.h"

#include <mutex>

namespace td {

struct SqlParam {
    std::string text;
    bool integer = false;
};
using SqlRow = std::vector<std::string>;

class SqlCloudDatabase : public CloudDatabase {
public:
    explicit SqlCloudDatabase(ReplyLinkPtr link) : link_(std::move(link)) {}
    void CheckDependencies(std::function<void(DependencyStatus, std::string)> done) override;
    std::string RootText() const override;
    void Read(std::string path, std::function<void(CloudReadResult)> done) override;
    void Write(std::string path, std::string json, std::optional<int64_t> expectedRevision,
               std::function<void(CloudWriteResult)> done) override;

protected:
    // Worker thread only. Open the connection if it is not open; false with `error`.
    virtual bool Connect(std::string& error) = 0;
    // Runs one statement (placeholders already in the backend's form); false with `error`.
    virtual bool Query(const std::string& sql, const std::vector<SqlParam>& params, std::vector<SqlRow>& rows,
                       std::string& error) = 0;
    // The placeholder mark of the backend's SQL ('?' or '$').
    virtual char Marker() const = 0;
    // Where the open connection leads, for RootText.
    virtual std::string Describe() const = 0;
    // Must be called by the backend's destructor before its connection goes.
    void StopWorker();

private:
    bool Ready(std::string& error);
    CloudReadResult DoRead(const std::string& path);
    CloudWriteResult DoWrite(const std::string& path, const std::string& json, std::optional<int64_t> expected);
    template <class Result>
    void Reply(std::function<void(Result)> done, Result result);

    ReplyLinkPtr link_;
    mutable std::mutex rootMutex_;
    std::string rootText_;
    bool tableReady_ = false;
    std::unique_ptr<Worker> worker_ = std::make_unique<Worker>();
};

}  // namespace td
