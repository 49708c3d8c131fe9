#include "platform/net/NetServices.h"

#include "platform/core/World.h"
#include "platform/net/PostgresCloudDatabase.h"
#include "platform/net/SqliteCloudDatabase.h"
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
    http_ = std::make_unique<CurlHttpClient>();
    signIn_ = std::make_unique<LocalProfileSignIn>([&world]() -> LocalStore& { return world.store(); }, link_, settings.displayName);
    if (!settings.cloudPostgres.empty()) {
        cloud_ = std::make_unique<PostgresCloudDatabase>(settings.cloudPostgres, link_);
    } else {
        std::string dir = settings.cloudDir.empty() ? settings.dataDir : settings.cloudDir;
        cloud_ = std::make_unique<SqliteCloudDatabase>(dir.empty() ? ":memory:" : dir + "/" + kCloudFileName, link_);
    }
    BrokerAddress broker;
    if (!settings.pushBroker.empty() && BrokerAddress::Parse(settings.pushBroker, broker)) push_ = MakeMqttPushService(broker, link_);
    else push_ = std::make_unique<OffPushService>(link_);
}

}  // namespace td
