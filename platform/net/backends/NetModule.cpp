// The network module's backends, and its entry for the loader (NetBackends.h).
#include "platform/net/NetBackends.h"
#include "platform/net/PostgresCloudDatabase.h"

namespace td {

// The table is built on the first call and lives until the program ends, so callers may keep the
// pointer. Each entry makes a new backend owned by the caller.
const NetBackends* LinkedNetBackends() {
    static const NetBackends backends{
        [] { return std::unique_ptr<HttpClient>(std::make_unique<CurlHttpClient>()); },
        [](const std::string& connection, ReplyLinkPtr link) {
            return std::unique_ptr<CloudDatabase>(std::make_unique<PostgresCloudDatabase>(connection, std::move(link)));
        },
        [](BrokerAddress broker, ReplyLinkPtr link) { return MakeMqttPushService(std::move(broker), std::move(link)); },
    };
    return &backends;
}

}  // namespace td

// C linkage keeps the exported name unmangled, so it can be looked up by name.
extern "C" const td::NetBackends* td_net_backends() { return td::LinkedNetBackends(); }
