// Routine frames: a frame freed is handed to the next routine of its size class,
// never to one of another class; large frames are not kept. (Under the address
// sanitizer nothing is kept, so that a frame used after its end is caught.)
#include "platform/core/RoutineFrames.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace td;

namespace {
#ifdef TD_SANITIZED
constexpr bool kKeeps = false;
#else
constexpr bool kKeeps = true;
#endif
}  // namespace

TEST(RoutineFrames, AFreedFrameServesTheNextOfItsSizeClassOnly) {
    std::size_t keptBefore = RoutineFrames::KeptCount();
    void* first = RoutineFrames::Allocate(100);
    std::memset(first, 0xab, 100);
    RoutineFrames::Free(first, 100);
    if (!kKeeps) {
        EXPECT_EQ(RoutineFrames::KeptCount(), keptBefore) << "a sanitized build keeps no frame";
        return;
    }
    EXPECT_EQ(RoutineFrames::KeptCount(), keptBefore + 1);

    // Another class (129..192 bytes) does not take it; the same class (65..128) does.
    void* larger = RoutineFrames::Allocate(150);
    EXPECT_NE(larger, first);
    void* same = RoutineFrames::Allocate(128);
    EXPECT_EQ(same, first);
    EXPECT_EQ(RoutineFrames::KeptCount(), keptBefore);
    // The whole class's size is usable, whatever size took it first.
    std::memset(same, 0xcd, 128);

    // A frame past the largest class goes back to the heap.
    void* huge = RoutineFrames::Allocate(64 * 1024);
    RoutineFrames::Free(huge, 64 * 1024);
    EXPECT_EQ(RoutineFrames::KeptCount(), keptBefore);
    RoutineFrames::Free(same, 128);
    RoutineFrames::Free(larger, 150);
    EXPECT_EQ(RoutineFrames::KeptCount(), keptBefore + 2);
}
