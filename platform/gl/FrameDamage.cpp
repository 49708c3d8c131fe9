#include "platform/gl/FrameDamage.h"

#include <algorithm>
#include <cmath>

namespace td {

void FrameDamage::Reset(int w, int h) {
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    boxes_.clear();
}

void FrameDamage::Add(float x0, float y0, float x1, float y1) {
    // A position that is not a number (a degenerate transform) could be anywhere.
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) {
        x0 = y0 = -1e9f;
        x1 = y1 = 1e9f;
    }
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    auto clampTo = [](float v, int hi) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(hi))); };
    Box box{clampTo(std::floor(x0) - 1, width_), clampTo(std::floor(y0) - 1, height_), clampTo(std::ceil(x1) + 1, width_),
            clampTo(std::ceil(y1) + 1, height_)};
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
    Insert(box);
}

long FrameDamage::Area() const {
    long area = 0;
    for (const Box& b : boxes_) area += b.Area();
    return area;
}

namespace {

// The parts of `a` outside `d`, appended to `out`: the bands above and below `d`
// the whole width of `a`, and beside it, left and right, between them.
void Subtract(const FrameDamage::Box& a, const FrameDamage::Box& d, std::vector<FrameDamage::Box>& out) {
    if (d.x1 <= a.x0 || a.x1 <= d.x0 || d.y1 <= a.y0 || a.y1 <= d.y0) {
        out.push_back(a);
        return;
    }
    int y0 = std::max(a.y0, d.y0), y1 = std::min(a.y1, d.y1);
    if (a.y0 < y0) out.push_back({a.x0, a.y0, a.x1, y0});
    if (y1 < a.y1) out.push_back({a.x0, y1, a.x1, a.y1});
    if (a.x0 < d.x0) out.push_back({a.x0, y0, d.x0, y1});
    if (d.x1 < a.x1) out.push_back({d.x1, y0, a.x1, y1});
}

}  // namespace

void FrameDamage::DisjointBoxes(std::vector<Box>& out, std::vector<Box>& scratch) const {
    out.clear();
    for (const Box& box : boxes_) {
        // What of this box no earlier piece covers: it is cut by each piece in turn,
        // its leftovers kept at the end of `out` until they are whole pieces.
        size_t pieces = out.size();
        out.push_back(box);
        for (size_t i = 0; i < pieces && out.size() > pieces; ++i) {
            scratch.clear();
            for (size_t k = pieces; k < out.size(); ++k) Subtract(out[k], out[i], scratch);
            out.resize(pieces);
            out.insert(out.end(), scratch.begin(), scratch.end());
        }
    }
}

long FrameDamage::Growth(const Box& a, const Box& b) {
    // The area a join adds beyond what the two cover together.
    long ox = std::max(0, std::min(a.x1, b.x1) - std::max(a.x0, b.x0)), oy = std::max(0, std::min(a.y1, b.y1) - std::max(a.y0, b.y0));
    return Join(a, b).Area() - a.Area() - b.Area() + ox * oy;
}

FrameDamage::Box FrameDamage::Join(const Box& a, const Box& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void FrameDamage::Insert(Box box) {
    // Join every box that costs next to nothing to join (one inside the other,
    // neighbours in line); a join can make the next one cheap, so look again.
    for (size_t i = 0; i < boxes_.size();) {
        if (Growth(boxes_[i], box) <= kFreeJoin) {
            box = Join(boxes_[i], box);
            boxes_[i] = boxes_.back();
            boxes_.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    boxes_.push_back(box);
    if (boxes_.size() <= kMaxBoxes) return;
    // Too many: join the pair that grows the least.
    size_t bestA = 0, bestB = 1;
    long bestGrowth = -1;
    for (size_t a = 0; a < boxes_.size(); ++a)
        for (size_t b = a + 1; b < boxes_.size(); ++b) {
            long growth = Growth(boxes_[a], boxes_[b]);
            if (bestGrowth < 0 || growth < bestGrowth) {
                bestGrowth = growth;
                bestA = a;
                bestB = b;
            }
        }
    Box joined = Join(boxes_[bestA], boxes_[bestB]);
    // Remove the higher index first so the lower one stays where it is.
    boxes_[bestB] = boxes_.back();
    boxes_.pop_back();
    boxes_[bestA] = boxes_.back();
    boxes_.pop_back();
    Insert(joined);
}

}  // namespace td
