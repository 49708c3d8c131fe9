#include "platform/core/World.h"
#include "platform/headless/ScriptedInput.h"

#include <gtest/gtest.h>

using namespace td;

TEST(ScriptedInput, FeedsTouchesOnTheirFrames) {
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse(R"({"touches": [
        {"frame": 3, "id": 7, "x": 10, "y": 20, "phase": "ended"},
        {"frame": 2, "id": 7, "x": 10, "y": 20, "phase": "began"}]})", error)) << error;
    World world;
    world.AddInputSource(&script);
    world.Step(0.1);
    EXPECT_EQ(world.input().touchCount(), 0);
    world.Step(0.1);
    ASSERT_EQ(world.input().touchCount(), 1);
    EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(world.input().GetTouch(0).fingerId, 7);
    world.Step(0.1);
    EXPECT_EQ(world.input().GetTouch(0).phase, TouchPhase::Ended);
}
