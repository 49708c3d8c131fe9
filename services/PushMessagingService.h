// Push messages: subscribes the device to the topic "all" and logs what arrives.
// With no broker set push is off, said once at info level. A broker that cannot be
// reached is logged as an error; the connection is tried again in the background,
// and once it is made the subscription goes ahead. The registration token is never
// logged. Replies that come after the component is gone do nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/net/PushService.h"

namespace td {

class PushMessagingService : public Component {
public:
    void Start() override;
    void OnDestroy() override;

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const PushMessage& message);

    int messagesReceived() const { return messagesReceived_; }
    bool subscribed() const { return subscribed_; }

private:
    void OnDependencies(DependencyStatus status, const std::string& detail);
    AsyncStake stake_;
    bool handlersSet_ = false;
    bool subscribed_ = false;
    int messagesReceived_ = 0;
};

}  // namespace td
