#include "platform/net/NetServices.h"

#include "platform/core/World.h"
#include "platform/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/net/FetchHttpClient.h"
#else
#include "platform/net/NetBackends.h"
#include "platform/net/SqliteCloudDatabase.h"
#endif
#include "platform/store/LocalStore.h"

namespace td {

NetServices::~NetServices() { Close(); }

void NetServices::Close() {
    // Replies already queued find the link closed; then the threads end.
    if (link_) link_->Close();
    push_.reset();
    cloud_.reset();
    http_.reset();
    signIn_.reset();
}

NetServices& NetServices::Of(World& world) {
    NetServices& net = world.services().Shared<NetServices>();
    if (!net.configured_) net.Configure(world, NetSettings{});
    return net;
}

void NetServices::Configure(World& world, const NetSettings& settings) {
    Close();
    configured_ = true;
    settings_ = settings;
    link_ = std::make_shared<ReplyLink>(world.mainThread());
    signIn_ = std::make_unique<LocalProfileSignIn>([&world]() -> LocalStore& { return world.store(); }, link_, settings.displayName);
#ifdef __EMSCRIPTEN__
    // The browser fetches; it reaches neither an embedded database nor a PostgreSQL
    // server nor an MQTT broker, so the cloud save and push messages are off.
    http_ = std::make_unique<FetchHttpClient>();
    const char* reason = "a browser cannot reach the cloud database";
    if (!settings.cloudPostgres.empty() || !settings.pushBroker.empty())
        world.log().Warning("The cloud database and push servers that were named cannot be reached from a browser.");
    cloud_ = std::make_unique<OffCloudDatabase>(link_, reason);
    push_ = std::make_unique<OffPushService>(link_);
#else
    http_ = std::make_unique<LazyHttpClient>();
    // The server backends come from the network module, opened only for them.
    std::string error;
    const NetBackends* backends = nullptr;
    if (!settings.cloudPostgres.empty() || !settings.pushBroker.empty()) {
        backends = LoadNetBackends(error);
        if (!backends) world.log().Error("The online services cannot reach their servers: " + error + ".");
    }
    if (!settings.cloudPostgres.empty() && backends) {
        cloud_ = backends->makePostgres(settings.cloudPostgres, link_);
    } else {
        std::string dir = settings.cloudDir.empty() ? settings.dataDir : settings.cloudDir;
        cloud_ = std::make_unique<SqliteCloudDatabase>(dir.empty() ? ":memory:" : dir + "/" + kCloudFileName, link_);
    }
    BrokerAddress broker;
    if (backends && !settings.pushBroker.empty() && BrokerAddress::Parse(settings.pushBroker, broker)) push_ = backends->makeMqtt(broker, link_);
    else push_ = std::make_unique<OffPushService>(link_);
#endif
}

}  // namespace td
