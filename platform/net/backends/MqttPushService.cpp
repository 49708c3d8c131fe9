// Push messages over MQTT (libmosquitto). libmosquitto runs its own network thread
// and reconnects by itself (1 to 8 s apart) whenever the broker goes away; the
// first connection is made on a starter thread, so a slow name lookup or a broker
// that is not there yet never holds the frame loop. Everything the game hears is posted to the main thread, where the
// handlers live; the network thread only touches what the mutex guards.
#include "platform/net/PushService.h"

#include "platform/net/SignInService.h"

#include <mosquitto.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace td {

namespace {
// mosquitto_lib_init is not thread-safe, so it runs once, before the first client is made.
std::once_flag mosquittoInit;

// Lives on the main thread: the handlers and the callbacks waiting for an answer.
struct MainSide {
    // Looked up when a posted closure runs, not when it is posted, so a message already on its way
    // meets the handlers set at that moment.
    PushHandlers handlers;
    std::function<void(DependencyStatus, std::string)> check;
    std::map<std::string, std::function<void()>> subscribed;
    // The token is handed over once, whichever comes first: the handlers or the connection.
    bool tokenGiven = false;
};

// Three threads meet here. The main thread calls the public methods, the starter thread makes the
// first connection, and libmosquitto's thread then calls the On... methods. Those change the flags
// under mutex_ and post closures that reach MainSide through a weak pointer.
class MqttPushService final : public PushService {
public:
    MqttPushService(BrokerAddress broker, ReplyLinkPtr link)
        : broker_(std::move(broker)), link_(std::move(link)), main_(std::make_shared<MainSide>()) {
        std::call_once(mosquittoInit, [] { mosquitto_lib_init(); });
        clientId_ = "thumbduel-" + RandomHex(12);
        // The `true` asks for a clean session: the broker forgets the subscriptions when the
        // connection ends, which is why OnConnect sends them all again. `this` comes back as
        // `self` in the callbacks.
        mosq_ = mosquitto_new(clientId_.c_str(), true, this);
        if (!mosq_) return;
        mosquitto_reconnect_delay_set(mosq_, 1, 8, true);
        mosquitto_connect_callback_set(mosq_, [](mosquitto*, void* self, int rc) { static_cast<MqttPushService*>(self)->OnConnect(rc); });
        mosquitto_disconnect_callback_set(mosq_, [](mosquitto*, void* self, int rc) { static_cast<MqttPushService*>(self)->OnDisconnect(rc); });
        mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int mid, int, const int*) {
            static_cast<MqttPushService*>(self)->OnSubscribed(mid);
        });
        mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
            static_cast<MqttPushService*>(self)->OnMessage(m);
        });
    }

    // The order matters. closing_ is set under the lock so the starter cannot miss it between its
    // check and its wait. The starter is joined next, after which loopStarted_ is final, and the
    // client is destroyed only once its network thread has stopped.
    ~MqttPushService() override {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        if (starter_.joinable()) starter_.join();
        if (mosq_) {
            mosquitto_disconnect(mosq_);
            if (loopStarted_) mosquitto_loop_stop(mosq_, true);
            mosquitto_destroy(mosq_);
        }
    }

    void CheckDependencies(std::function<void(DependencyStatus, std::string)> done) override {
        // Stored before any Tell, whose closure looks it up. It stays in place after the first
        // answer, so later losses and recoveries of the broker reach it too.
        main_->check = std::move(done);
        if (!mosq_) {
            Tell(DependencyStatus::Unavailable, "the MQTT client could not be made");
            return;
        }
        // A finished thread stays joinable until joined, so a second call replaces the callback
        // but starts no second starter.
        if (starter_.joinable()) return;
        starter_ = std::thread([this] { Start(); });
    }

    void SetHandlers(PushHandlers handlers) override {
        main_->handlers = std::move(handlers);
        std::lock_guard lock(mutex_);
        // The token is known once connected; a handler set later still hears it.
        if (connectedOnce_) PostToken();
    }
    // tokenGiven stays set, so handlers installed later are not given the token again.
    void ClearHandlers() override { main_->handlers = PushHandlers{}; }

    void Subscribe(std::string topic, std::function<void()> done) override {
        main_->subscribed[topic] = std::move(done);
        std::lock_guard lock(mutex_);
        // Kept for good, so OnConnect can subscribe it on the first connection and after each
        // reconnection. Because both hold the mutex, a topic added while the connection comes up
        // is seen by one side or the other.
        topics_.push_back(topic);
        if (connected_) SubscribeLocked(topic);
    }

    std::string State() const override {
        std::lock_guard lock(mutex_);
        if (connected_) return "connected";
        return connectedOnce_ ? "reconnecting" : "connecting";
    }

private:
    // Starter thread: tries the first connection once a second until it is made (or
    // the service closes); from then on libmosquitto's own thread keeps it up.
    void Start() {
        for (;;) {
            // Blocks until the broker is reached or the try fails; 30 is the keepalive in seconds.
            // Success does not yet mean acceptance: the broker's answer arrives in OnConnect once
            // the network loop runs.
            int rc = mosquitto_connect(mosq_, broker_.host.c_str(), broker_.port, 30);
            if (rc == MOSQ_ERR_SUCCESS) break;
            // errno carries the reason only for MOSQ_ERR_ERRNO; other codes have their own text.
            std::string why = rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
            std::unique_lock lock(mutex_);
            if (!reportedUnreachable_) {
                // Unreachable takes the same non-recursive mutex, so holding it here would
                // deadlock.
                lock.unlock();
                Unreachable(why);
                lock.lock();
            }
            // Wakes early only for closing_; otherwise the second passes and the loop tries again.
            if (changed_.wait_for(lock, std::chrono::seconds(1), [this] { return closing_; })) return;
        }
        std::lock_guard lock(mutex_);
        // Started only after a successful connect. The destructor reads loopStarted_ to know
        // whether there is a thread to stop.
        loopStarted_ = mosquitto_loop_start(mosq_) == MOSQ_ERR_SUCCESS;
    }

    void Unreachable(const std::string& why) {
        std::lock_guard lock(mutex_);
        // Checked again because the lock was released between the caller's test and this one.
        if (connected_ || closing_) return;
        // One report per outage: a broker missing for a minute fails many tries but is told once,
        // until OnConnect clears the flag.
        reportedUnreachable_ = true;
        Tell(DependencyStatus::Unavailable, "the broker at " + broker_.host + ":" + std::to_string(broker_.port) +
                                                " cannot be reached (" + why + "); trying again in the background");
    }

    void Tell(DependencyStatus status, std::string detail) {
        // A closure may run after the service is gone; the weak pointer then fails to lock and
        // nothing is called.
        std::weak_ptr<MainSide> weak = main_;
        link_->Post([weak, status, detail] {
            if (auto m = weak.lock(); m && m->check) m->check(status, detail);
        });
    }

    void PostToken() {
        std::weak_ptr<MainSide> weak = main_;
        link_->Post([weak, token = clientId_] {
            auto m = weak.lock();
            // With no handler yet, tokenGiven stays false, so the post made by a later SetHandlers
            // can still deliver the token.
            if (!m || !m->handlers.onToken || m->tokenGiven) return;
            m->tokenGiven = true;
            m->handlers.onToken(token);
        });
    }

    // The caller must hold mutex_. The acknowledgement may arrive on the network thread at once,
    // and OnSubscribed must wait until the message id is in pending_. A failed request records
    // nothing, but the topic remains in topics_ for the next connection.
    void SubscribeLocked(const std::string& topic) {
        int mid = 0;
        if (mosquitto_subscribe(mosq_, &mid, topic.c_str(), 1) == MOSQ_ERR_SUCCESS) pending_[mid] = topic;
    }

    // Network thread ---------------------------------------------------------
    void OnConnect(int rc) {
        std::lock_guard lock(mutex_);
        // A refusal leaves connected_ false, so State does not report a connection.
        if (rc != 0) {
            Tell(DependencyStatus::Unavailable, std::string("the broker refused the connection: ") + mosquitto_connack_string(rc));
            return;
        }
        bool first = !connectedOnce_;
        connected_ = true;
        connectedOnce_ = true;
        changed_.notify_all();
        for (auto& topic : topics_) SubscribeLocked(topic);
        // Available when first connected, or again after the broker was found missing.
        if (first || reportedUnreachable_) {
            reportedUnreachable_ = false;
            Tell(DependencyStatus::Available, "");
        }
        if (first) PostToken();
    }

    void OnDisconnect(int rc) {
        std::lock_guard lock(mutex_);
        connected_ = false;
        // rc is 0 when the client itself asked to disconnect. After any other loss, this flag
        // makes the next OnConnect report Available again.
        if (rc != 0 && !closing_) reportedUnreachable_ = true;
        if (rc != 0 && !closing_)
            Tell(DependencyStatus::Unavailable, "lost the broker at " + broker_.host + ":" + std::to_string(broker_.port) +
                                                    "; trying again in the background");
    }

    void OnSubscribed(int mid) {
        std::lock_guard lock(mutex_);
        auto it = pending_.find(mid);
        if (it == pending_.end()) return;
        std::weak_ptr<MainSide> weak = main_;
        link_->Post([weak, topic = it->second] {
            auto m = weak.lock();
            if (!m) return;
            auto done = m->subscribed.find(topic);
            if (done == m->subscribed.end() || !done->second) return;
            // Once: a resubscription after a reconnection is not news.
            auto fn = std::move(done->second);
            // Emptied before the call, so fn may subscribe the same topic again without its new
            // callback being wiped.
            done->second = nullptr;
            fn();
        });
        pending_.erase(it);
    }

    void OnMessage(const mosquitto_message* m) {
        std::string topic = m->topic ? m->topic : "";
        std::string payload;
        // The sign is tested first, since a negative length cast to size_t would become huge.
        bool tooLong = m->payloadlen < 0 || static_cast<size_t>(m->payloadlen) > kPushMaxPayload;
        // Copied here because libmosquitto frees the message when the callback returns.
        if (!tooLong && m->payload) payload.assign(static_cast<const char*>(m->payload), static_cast<size_t>(m->payloadlen));
        std::weak_ptr<MainSide> weak = main_;
        size_t length = m->payloadlen < 0 ? 0 : static_cast<size_t>(m->payloadlen);
        link_->Post([weak, topic, payload = std::move(payload), tooLong, length] {
            auto side = weak.lock();
            if (!side) return;
            PushMessage message;
            std::string why = "it is " + std::to_string(length) + " bytes, more than " + std::to_string(kPushMaxPayload);
            // For an oversized payload the parser is skipped, so `why` keeps the size text set
            // above.
            if (!tooLong && ParsePushPayload(topic, payload, message, why)) {
                if (side->handlers.onMessage) side->handlers.onMessage(std::move(message));
            } else if (side->handlers.onBadMessage) {
                side->handlers.onBadMessage("a push message on '" + topic + "' was dropped: " + why);
            }
        });
    }

    BrokerAddress broker_;
    ReplyLinkPtr link_;
    // Shared only so that posted closures can hold weak pointers to it; it dies with the service.
    std::shared_ptr<MainSide> main_;
    std::string clientId_;
    mosquitto* mosq_ = nullptr;
    std::thread starter_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> topics_;
    // Message id of each subscription request awaiting its acknowledgement, and its topic.
    std::map<int, std::string> pending_;
    bool connected_ = false;
    bool connectedOnce_ = false;
    bool reportedUnreachable_ = false;
    bool closing_ = false;
    bool loopStarted_ = false;
};
}  // namespace

std::unique_ptr<PushService> MakeMqttPushService(BrokerAddress broker, ReplyLinkPtr link) {
    return std::make_unique<MqttPushService>(std::move(broker), std::move(link));
}

}  // namespace td
