// A world's network services: HTTP, sign-in, the cloud database and push messages,
// each behind its narrow interface, made from the settings when the world is
// configured, or on first use with the offline defaults (a local profile, an
// in-memory cloud database, push off). The world's services registry owns the
// holder, so the backends and their threads end with the world, and replies still
// in flight are dropped then (the reply link is closed first).
#pragma once

#include "platform/net/CloudDatabase.h"
#include "platform/net/HttpClient.h"
#include "platform/net/PushService.h"
#include "platform/net/SignInService.h"

#include <memory>
#include <string>

namespace td {

class World;

struct NetSettings {
    // Display name of the local profile; empty: the system account's name.
    std::string displayName;
    // Folder of the embedded cloud database file; empty: `dataDir`, and with no data
    // folder either, a database in memory.
    std::string cloudDir;
    std::string dataDir;
    // libpq connection string (key=value or URI): the cloud database on PostgreSQL.
    std::string cloudPostgres;
    // "host[:port]" of an MQTT broker; empty: push messages off.
    std::string pushBroker;
    // The version endpoint's base ("https://host/v1"); empty: the check's testing switch stays on.
    std::string versionUrl;
    std::string googlePlayUrl;
    std::string appStoreUrl;
};

// Name of the embedded cloud database file in its folder.
inline constexpr const char* kCloudFileName = "cloud.sqlite";

class NetServices {
public:
    NetServices() = default;
    ~NetServices();
    NetServices(const NetServices&) = delete;
    NetServices& operator=(const NetServices&) = delete;

    // The world's holder (made on first use with the offline defaults).
    static NetServices& Of(World& world);
    // Replaces every backend with those the settings name.
    void Configure(World& world, const NetSettings& settings);

    const NetSettings& settings() const { return settings_; }
    HttpClient& http() { return *http_; }
    SignInService& signIn() { return *signIn_; }
    CloudDatabase& cloud() { return *cloud_; }
    PushService& push() { return *push_; }
    const ReplyLinkPtr& link() const { return link_; }

    // Tests put their own backends in.
    void SetHttp(std::unique_ptr<HttpClient> http) { http_ = std::move(http); }
    void SetCloud(std::unique_ptr<CloudDatabase> cloud) { cloud_ = std::move(cloud); }
    void SetPush(std::unique_ptr<PushService> push) { push_ = std::move(push); }
    void SetSignIn(std::unique_ptr<SignInService> signIn) { signIn_ = std::move(signIn); }

    // What the components last did, for the run report (main thread).
    struct Status {
        std::string signIn = "not started";
        std::string cloud = "not started";
        std::string lastCloudResult = "none";
        std::string push = "not started";
        std::string versionCheck = "not started";
    } status;

    // Said once per world: push messages are off, the cloud save is off.
    bool pushOffSaid = false;
    bool cloudOffSaid = false;

private:
    void Close();
    NetSettings settings_;
    ReplyLinkPtr link_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<SignInService> signIn_;
    std::unique_ptr<CloudDatabase> cloud_;
    std::unique_ptr<PushService> push_;
    bool configured_ = false;
};

}  // namespace td
