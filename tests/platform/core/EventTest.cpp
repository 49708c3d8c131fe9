// Notifications: a raise calls the listeners present when it began, in the order
// they were added, while listeners add and remove others; bound listeners follow
// their component.
#include "platform/core/Event.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace td;

TEST(Event, ARaiseCallsThoseListeningWhenItBeganWhileTheyAddAndRemove) {
    Event<int> event;
    std::vector<std::string> heard;
    ListenerId later = 0;
    // The first listener removes itself and a later one, and adds enough new ones
    // that the list moves in memory under the raise.
    ListenerId first = 0;
    first = event.AddListener([&](int v) {
        heard.push_back("first " + std::to_string(v));
        event.RemoveListener(first);
        event.RemoveListener(later);
        for (int i = 0; i < 64; ++i) event.AddListener([&heard, i](int) { heard.push_back("added " + std::to_string(i)); });
    });
    event.AddListener([&](int v) { heard.push_back("second " + std::to_string(v)); });
    later = event.AddListener([&](int v) { heard.push_back("later " + std::to_string(v)); });
    event.Invoke(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1"}));
    EXPECT_EQ(event.ListenerCount(), 65);
    heard.clear();
    event.Invoke(2);
    ASSERT_EQ(heard.size(), 65u);
    EXPECT_EQ(heard.front(), "second 2");
    EXPECT_EQ(heard[1], "added 0");
    EXPECT_EQ(heard.back(), "added 63");
}

TEST(Event, ABoundListenerIsMutedWhileItsComponentIsOffAndDroppedWhenItGoes) {
    World world;
    Event<> event;
    auto& owner = world.CreateObject("Owner").AddComponent<Component>();
    int calls = 0;
    event.AddListener(owner, [&] { ++calls; });
    event.Invoke();
    owner.SetEnabled(false);
    event.Invoke();
    owner.SetEnabled(true);
    owner.gameObject().SetActive(false);
    event.Invoke();
    owner.gameObject().SetActive(true);
    event.Invoke();
    EXPECT_EQ(calls, 2);
    world.Destroy(owner.gameObject());
    world.Step(0.1);
    event.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(event.ListenerCount(), 0);
}
