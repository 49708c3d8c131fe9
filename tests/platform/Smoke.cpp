/*
 * Checks that one step brings a new world's frame count to 1.
 */
#include "platform/core/World.h"
#include <gtest/gtest.h>
TEST(World, Steps) { td::World w; w.Step(0.1); EXPECT_EQ(w.time().frameCount, 1); }
