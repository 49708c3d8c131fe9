// Push messages as the game sees it: a dependency check, the registration token,
// incoming messages and topic subscriptions, every one of them answered on the main
// thread. Off (the default) when no broker is set; the real backend is MQTT through
// libmosquitto, where the registration token is the client's id and a message on a
// topic is a JSON payload. The token is never logged.
#pragma once

#include "platform/net/CloudDatabase.h"
#include "platform/net/ReplyLink.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace td {

struct PushMessage {
    std::string from;
    // Whether the message carried a data dictionary at all (an empty one counts).
    bool hasData = false;
    std::map<std::string, std::string> data;
};

// Payloads longer than this are dropped with a log line.
inline constexpr size_t kPushMaxPayload = 64 * 1024;

// Reads a message that arrived on `topic`: a JSON object with an optional text
// member "from" (the topic's name when absent) and an optional object "data" whose
// members become texts. False with `why` for anything else.
bool ParsePushPayload(const std::string& topic, std::string_view payload, PushMessage& out, std::string& why);

struct PushHandlers {
    std::function<void(std::string)> onToken;
    std::function<void(PushMessage)> onMessage;
    // A payload that could not be read: the reason (never the payload).
    std::function<void(std::string)> onBadMessage;
};

class PushService {
public:
    virtual ~PushService() = default;
    // `done` may run more than once: Unavailable while the broker cannot be reached,
    // then Available when a connection in the background succeeds.
    virtual void CheckDependencies(std::function<void(DependencyStatus, std::string)> done) = 0;
    virtual void SetHandlers(PushHandlers handlers) = 0;
    virtual void ClearHandlers() = 0;
    // Kept for reconnections; `done` runs once, when the first subscription is confirmed.
    virtual void Subscribe(std::string topic, std::function<void()> done) = 0;
    // "off", "connecting", "connected" or "reconnecting" (for the report).
    virtual std::string State() const = 0;
};

// No broker set: the check says Off; nothing is ever received.
class OffPushService final : public PushService {
public:
    explicit OffPushService(ReplyLinkPtr link) : link_(std::move(link)) {}
    void CheckDependencies(std::function<void(DependencyStatus, std::string)> done) override;
    void SetHandlers(PushHandlers) override {}
    void ClearHandlers() override {}
    void Subscribe(std::string, std::function<void()>) override {}
    std::string State() const override { return "off"; }

private:
    ReplyLinkPtr link_;
};

// "host:port" or "host" (port 1883) of an MQTT broker.
struct BrokerAddress {
    std::string host;
    int port = 1883;
    static bool Parse(const std::string& text, BrokerAddress& out);
};

std::unique_ptr<PushService> MakeMqttPushService(BrokerAddress broker, ReplyLinkPtr link);

}  // namespace td
