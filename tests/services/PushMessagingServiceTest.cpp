// Push messages: off and said once with no broker; against a mosquitto broker of
// the test's own, a message with data, one without, one that is not JSON and one
// too long; a broker that cannot be reached at first, and one that goes away and
// comes back; the token never logged; replies after the component is gone ignored.
#include "services/PushMessagingService.h"

#include "tests/services/OnlineKit.h"
#include "tests/services/TestBroker.h"

using namespace td;

namespace {
NetSettings BrokerAt(const TestBroker& broker) {
    NetSettings s;
    s.pushBroker = broker.address();
    return s;
}
const char* kSubscribed = "Subscribed to 'all' topic";
}  // namespace

TEST(PushMessagingService, WithoutABrokerPushIsOffAndSaysSoOnce) {
    OnlineWorld online;
    online.Add<PushMessagingService>();
    online.Add<PushMessagingService>();
    online.StepFor(0.1);
    EXPECT_EQ(online.Logged("Push messages are off: no broker is set."), 1);
    EXPECT_EQ(online.world.log().Count(LogLevel::Error), 0);
    EXPECT_EQ(online.net().status.push, "off");
}

TEST(PushMessagingService, LogsEachMessageAndDropsWhatItCannotRead) {
    TestBroker broker;
    broker.Start();
    OnlineWorld online(BrokerAt(broker));
    auto& push = online.Add<PushMessagingService>();
    ASSERT_TRUE(online.StepUntil([&] { return online.Logged(kSubscribed) == 1; }));
    EXPECT_EQ(online.Logged("Received Registration Token: "), 1);

    struct Case {
        std::string payload;
        const char* log;
        LogLevel level;
    };
    const Case cases[] = {
        {R"({"from":"lobby","data":{"event":"cup","round":3}})", "Received a new message from: lobby", LogLevel::Info},
        {R"({"from":"quiet"})", "The message contains no data.", LogLevel::Info},
        {"not json {", "a push message on 'all' was dropped: it is not JSON", LogLevel::Warning},
        {std::string(70 * 1024, ' '), "a push message on 'all' was dropped: it is 71680 bytes, more than 65536", LogLevel::Warning},
        {R"({"data":"text"})", "a push message on 'all' was dropped: its \"data\" is not an object", LogLevel::Warning},
    };
    for (const Case& c : cases) {
        broker.Publish(c.payload);
        EXPECT_TRUE(online.StepUntil([&] { return online.Logged(c.log, c.level) == 1; })) << c.log;
    }
    EXPECT_EQ(push.messagesReceived(), 2);
    EXPECT_EQ(online.Logged("The message contains no data."), 1);
    // The registration token (the client's id) is in no line.
    for (auto& entry : online.world.log().Entries()) EXPECT_EQ(entry.text.find("thumbduel-"), std::string::npos) << entry.text;

    online.world.Destroy(push.gameObject());
    online.Step();
    broker.Publish(R"({"from":"late"})");
    online.StepFor(0.3);
    EXPECT_EQ(online.Logged("Received a new message from: late"), 0);
}

TEST(PushMessagingService, ABrokerThatIsNotThereYetIsAnErrorThenHeardOnceItComes) {
    TestBroker broker;
    OnlineWorld online(BrokerAt(broker));
    online.Add<PushMessagingService>();
    ASSERT_TRUE(online.StepUntil([&] {
        return online.Logged("Could not resolve all push messaging dependencies: Unavailable", LogLevel::Error, true) == 1;
    }));
    broker.Start();
    ASSERT_TRUE(online.StepUntil([&] { return online.Logged(kSubscribed) == 1; }, 20));
    broker.Publish(R"({"from":"after","data":{}})");
    EXPECT_TRUE(online.StepUntil([&] { return online.Logged("Received a new message from: after") == 1; }));
    EXPECT_EQ(online.Logged("The message contains no data."), 0);
}

TEST(PushMessagingService, ABrokerThatGoesAwayAndComesBackIsHeardAgain) {
    TestBroker broker;
    broker.Start();
    OnlineWorld online(BrokerAt(broker));
    online.Add<PushMessagingService>();
    ASSERT_TRUE(online.StepUntil([&] { return online.Logged(kSubscribed) == 1; }));
    broker.Stop();
    ASSERT_TRUE(online.StepUntil([&] { return online.net().status.push == "unavailable"; }));
    broker.Start();
    ASSERT_TRUE(online.StepUntil([&] { return online.Logged("Push messages: connected to the broker again.") == 1; }, 20));
    // The subscription is made again on the new connection.
    online.StepFor(0.2);
    broker.Publish(R"({"from":"back"})");
    EXPECT_TRUE(online.StepUntil([&] { return online.Logged("Received a new message from: back") == 1; }));
}
