/*
 * Brings push messaging up in stages: a dependency check, then the handlers, then one
 * subscription. Start asks for the check, and OnDependencies acts on each answer, writing the
 * state into the world's shared net status. Two flags carry what has already been done, so a
 * repeated answer after a reconnect sets up nothing twice. The callbacks are wrapped by stake_,
 * which OnDestroy drops.
 */
#include "services/PushMessagingService.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/NetServices.h"

namespace td {

namespace {
// Text from outside, fit for one log line: control characters shown as '?', cut at 200 bytes.
std::string Printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    // Through a plain signed char, bytes from 0x80 up would be negative and count as below 0x20,
    // so UTF-8 text would turn into question marks.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}
}  // namespace

void PushMessagingService::Start() {
    // Set before the check is asked for, so that an answer given at once is not overwritten.
    NetServices::Of(world()).status.push = "checking";
    NetServices::Of(world()).push().CheckDependencies(stake_.Guard<DependencyStatus, std::string>(
        [this](DependencyStatus status, std::string detail) { OnDependencies(status, detail); }));
}

void PushMessagingService::OnDependencies(DependencyStatus status, const std::string& detail) {
    NetServices& net = NetServices::Of(world());
    if (status == DependencyStatus::Off) {
        net.status.push = "off";
        // The flag lives in NetServices, not here, so another component in the same world does not
        // say it again.
        if (!net.pushOffSaid) Log().Info("Push messages are off: no broker is set.");
        net.pushOffSaid = true;
        return;
    }
    if (status != DependencyStatus::Available) {
        net.status.push = "unavailable";
        Log().Error(std::string("Could not resolve all push messaging dependencies: ") + DependencyStatusName(status) + " (" + detail + ")");
        return;
    }
    // On a repeated answer an earlier confirmed subscription still counts, so the status does not
    // fall back to "connected".
    net.status.push = subscribed_ ? "subscribed" : "connected";
    if (handlersSet_) {
        Log().Info("Push messages: connected to the broker again.");
        return;
    }
    // Set before the calls below. The handlers go in ahead of the subscription, so a message that
    // follows it finds them in place.
    handlersSet_ = true;
    net.push().SetHandlers(PushHandlers{
        .onToken = stake_.Guard<std::string>([this](std::string token) { OnTokenReceived(token); }),
        .onMessage = stake_.Guard<PushMessage>([this](PushMessage m) { OnMessageReceived(m); }),
        .onBadMessage = stake_.Guard<std::string>([this](std::string why) { Log().Warning(why); }),
    });
    net.push().Subscribe("all", stake_.Guard<>(std::function<void()>([this] {
        subscribed_ = true;
        NetServices::Of(world()).status.push = "subscribed";
        Log().Info("Subscribed to 'all' topic");
    })));
}

void PushMessagingService::OnDestroy() {
    if (handlersSet_) NetServices::Of(world()).push().ClearHandlers();
    stake_.Drop();
}

void PushMessagingService::OnTokenReceived(const std::string&) {
    // The token identifies the device: only the fact that it came is logged.
    Log().Info("Received Registration Token: ");
}

void PushMessagingService::OnMessageReceived(const PushMessage& message) {
    // Counts messages without data too; those reported through onBadMessage are not counted.
    ++messagesReceived_;
    Log().Info("Received a new message from: " + Printable(message.from));
    if (!message.hasData) Log().Info("The message contains no data.");
}

}  // namespace td
