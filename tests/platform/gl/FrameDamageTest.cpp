// The boxes a frame drew over: every pixel drawn stays inside one, they stay few,
// and they cover not much more than was drawn.
#include "platform/gl/FrameDamage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace td;

namespace {

bool Covered(const FrameDamage& d, int x, int y) {
    for (const FrameDamage::Box& b : d.boxes())
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
    return false;
}

}  // namespace

TEST(FrameDamage, BoxesGrowAPixelAndStopAtTheScreen) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        FrameDamage::Box want;
    };
    const Case cases[] = {
        {"inside", 10.5f, 20.2f, 30.1f, 40.9f, {9, 19, 32, 42}},
        {"corners given the other way round", 30.1f, 40.9f, 10.5f, 20.2f, {9, 19, 32, 42}},
        {"past the edges", -50, -5, 500, 300, {0, 0, 320, 240}},
    };
    for (const Case& c : cases) {
        FrameDamage d;
        d.Reset(320, 240);
        d.Add(c.x0, c.y0, c.x1, c.y1);
        ASSERT_EQ(d.boxes().size(), 1u) << c.what;
        const FrameDamage::Box& b = d.boxes()[0];
        EXPECT_EQ(b.x0, c.want.x0) << c.what;
        EXPECT_EQ(b.y0, c.want.y0) << c.what;
        EXPECT_EQ(b.x1, c.want.x1) << c.what;
        EXPECT_EQ(b.y1, c.want.y1) << c.what;
    }
    FrameDamage d;
    d.Reset(320, 240);
    d.Add(400, 10, 500, 20);
    EXPECT_TRUE(d.boxes().empty()) << "a box beside the screen covers nothing";
    float nan = std::numeric_limits<float>::quiet_NaN();
    d.Add(nan, 0, 5, 5);
    EXPECT_EQ(d.Area(), 320L * 240) << "a position that is not a number could be anywhere";
}

TEST(FrameDamage, NearbyBoxesJoinFarOnesStayApartAndTheyStayFew) {
    FrameDamage d;
    d.Reset(1000, 1000);
    // One box inside another, and a neighbour in line: joined for free.
    d.Add(100, 100, 200, 200);
    d.Add(120, 120, 150, 150);
    d.Add(200, 100, 260, 200);
    ASSERT_EQ(d.boxes().size(), 1u);
    // Two far corners: apart, not one box over the screen.
    d.Add(900, 900, 950, 950);
    EXPECT_EQ(d.boxes().size(), 2u);
    EXPECT_LT(d.Area(), 1000L * 1000 / 20);
    // A hundred small dots on a grid: at most kMaxBoxes boxes, and every dot inside one.
    for (int i = 0; i < 100; ++i) d.Add(static_cast<float>(i % 10) * 90 + 5, static_cast<float>(i / 10) * 90 + 5, static_cast<float>(i % 10) * 90 + 9,
                                        static_cast<float>(i / 10) * 90 + 9);
    EXPECT_LE(d.boxes().size(), FrameDamage::kMaxBoxes);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(Covered(d, (i % 10) * 90 + 7, (i / 10) * 90 + 7)) << "dot " << i << " left out";
    EXPECT_TRUE(Covered(d, 150, 150));
    EXPECT_TRUE(Covered(d, 925, 925));
    d.Reset(1000, 1000);
    EXPECT_TRUE(d.boxes().empty());
}

TEST(FrameDamage, DisjointBoxesCoverTheSamePixelsOnceEach) {
    // Overlapping boxes of every kind: one inside another, crossing, sharing an
    // edge, apart, and past kMaxBoxes so that joins happen too.
    FrameDamage d;
    d.Reset(160, 120);
    uint32_t seed = 12345;
    auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) % static_cast<uint32_t>(below));
    };
    for (int i = 0; i < 40; ++i) {
        float x = next(150), y = next(110);
        d.Add(x, y, x + 2 + next(60), y + 2 + next(50));
    }
    std::vector<FrameDamage::Box> pieces, scratch;
    d.DisjointBoxes(pieces, scratch);
    ASSERT_FALSE(pieces.empty());
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            int in = 0;
            for (const FrameDamage::Box& b : pieces) in += x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
            ASSERT_EQ(in, Covered(d, x, y) ? 1 : 0) << "pixel " << x << "," << y;
        }
}
