// The window session's own figures: the cold start counts from when the program
// began, as the program tells it, not from when the window backend was loaded.
#include "platform/core/World.h"
#include "platform/sdl/DesktopSession.h"
#include "tests/platform/sdl/SdlTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace td;
using namespace td::testing;

TEST(DesktopSession, FirstFrameCountsFromTheProgramsStart) {
    UseHeadlessDrivers();
    World world;
    world.log().echo = false;
    world.scenes().Register("Empty", [](World&) {});
    DesktopOptions options;
    options.width = 64;
    options.height = 48;
    options.frames = 1;
    options.startScene = "Empty";
    // A program that began three seconds ago.
    options.programStart = std::chrono::steady_clock::now() - std::chrono::seconds(3);
    DesktopSession session(world);
    session.vsync = false;
    ASSERT_TRUE(session.Open(options)) << "the offscreen window did not open";
    session.Frame();
    EXPECT_GE(session.firstFrameSinceProcessMs(), 3000.0) << "the first frame is counted from the backend's load";
    EXPECT_LT(session.firstFrameSinceProcessMs(), 60000.0);
    EXPECT_EQ(world.log().CountText("First frame shown", LogLevel::Info, true), 1) << "the first frame's figure was not logged once";
    session.Close();
}
