// The way back to the main thread: work posted from another thread runs at the next
// drain, a closed link drops it, and a guarded completion does nothing once its
// stake is dropped or gone.
#include "platform/net/ReplyLink.h"

#include <gtest/gtest.h>

#include <thread>

using namespace td;

TEST(ReplyLink, CarriesWorkToTheQueueUntilClosed) {
    MainThreadQueue queue;
    auto link = std::make_shared<ReplyLink>(queue);
    int ran = 0;
    std::thread([&] { EXPECT_TRUE(link->Post([&] { ++ran; })); }).join();
    EXPECT_EQ(ran, 0);
    queue.Drain();
    EXPECT_EQ(ran, 1);
    link->Close();
    EXPECT_FALSE(link->Post([&] { ++ran; }));
    queue.Drain();
    EXPECT_EQ(ran, 1);
}

TEST(AsyncStake, GuardedWorkRunsOnlyWhileTheStakeIsHeld) {
    int ran = 0;
    std::function<void(int)> kept, dropped;
    {
        AsyncStake stake;
        kept = stake.Guard<int>([&](int n) { ran += n; });
        kept(1);
        stake.Drop();
        kept(10);
        dropped = stake.Guard<int>([&](int n) { ran += n; });
    }
    dropped(100);
    EXPECT_EQ(ran, 1);
}
