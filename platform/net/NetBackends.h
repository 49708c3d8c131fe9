// The network transports that need outside libraries (libcurl, libpq, libmosquitto)
// live in a module of their own, libthumbduel-net.so, opened the first time one of
// them is needed: a headless run, and any run with the offline defaults, never
// loads those libraries (nor the TLS, Kerberos and LDAP ones they bring).
#pragma once

#include "platform/net/CloudDatabase.h"
#include "platform/net/HttpClient.h"
#include "platform/net/PushService.h"

#include <memory>
#include <string>

namespace td {

struct NetBackends {
    std::unique_ptr<HttpClient> (*makeHttp)();
    std::unique_ptr<CloudDatabase> (*makePostgres)(const std::string& connection, ReplyLinkPtr link);
    std::unique_ptr<PushService> (*makeMqtt)(BrokerAddress broker, ReplyLinkPtr link);
};

inline constexpr const char* kNetModuleFile = "libthumbduel-net.so";
inline constexpr const char* kNetModuleVariable = "THUMBDUEL_NET_MODULE";
inline constexpr const char* kNetBackendsSymbol = "td_net_backends";

// The backends: those linked into the program (SetLinkedNetBackends), else the
// module's, opened once. nullptr, with `error` saying why, when there are none.
const NetBackends* LoadNetBackends(std::string& error);
// A program that links the backends in (the tests) uses them instead of the module.
void SetLinkedNetBackends(const NetBackends* backends);

// In the network module (and in what links it in): its backends.
const NetBackends* LinkedNetBackends();

}  // namespace td
