// Where a frame drew over the kept backdrop, as a few screen boxes in whole pixels.
// The window keeps its pixels from one frame to the next, and the backdrop (the sky
// with the ground) holds still for most frames: so the next frame needs to put the
// backdrop back only inside these boxes, not over the whole screen. A software
// rasteriser pays for every pixel it copies; a battle draws over about a third of
// the screen.
//
// Putting a pixel back twice does no harm, so boxes may overlap: two are joined
// only where the join adds next to no area (one inside the other, neighbours in
// line), and past kMaxBoxes the two whose join adds the least. A box is grown by a
// pixel on each side (edges that a triangle's rounding may reach), and cut to the
// screen.
#pragma once

#include <cstddef>
#include <vector>

namespace td {

class FrameDamage {
public:
    static constexpr size_t kMaxBoxes = 12;
    // Pixels a join may add and still count as free.
    static constexpr long kFreeJoin = 32 * 32;
    // Pixels [x0, x1) x [y0, y1), y from the bottom as GL counts it.
    struct Box {
        int x0, y0, x1, y1;
        long Area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
    };

    FrameDamage() { boxes_.reserve(kMaxBoxes + 1); }

    // Forgets every box: a new frame of a w x h screen.
    void Reset(int w, int h);
    // Everything inside [x0, x1) x [y0, y1) (pixels, any order of the corners) may
    // have been drawn over.
    void Add(float x0, float y0, float x1, float y1);
    // The whole screen (a clear, a full-screen pass, or a drawing that reaches
    // behind the camera).
    void AddScreen() { Add(0, 0, static_cast<float>(width_), static_cast<float>(height_)); }

    const std::vector<Box>& boxes() const { return boxes_; }
    // The same pixels as boxes that do not overlap, into `out` (`scratch` is working
    // room): what is drawn once into each of them, clipped, is drawn once in all.
    void DisjointBoxes(std::vector<Box>& out, std::vector<Box>& scratch) const;
    // Pixels covered, overlaps counted once per box.
    long Area() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void Insert(Box box);
    static long Growth(const Box& a, const Box& b);
    static Box Join(const Box& a, const Box& b);

    int width_ = 0, height_ = 0;
    std::vector<Box> boxes_;
};

}  // namespace td
