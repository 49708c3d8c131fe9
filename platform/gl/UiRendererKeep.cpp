// The UI quads a frame may leave as they are. The window keeps its pixels between
// frames (see FrameDamage): a label, a bar or a pip that is the same as in the last
// frame, over pixels that nothing else touches this frame, is already on screen.
// Most of a battle's interface holds still while the fight goes on under it.
#include "platform/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace td {

namespace {

bool Touches(const FrameDamage::Box& a, const FrameDamage::Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

bool TouchesAny(const FrameDamage::Box& box, const FrameDamage& damage) {
    for (const FrameDamage::Box& b : damage.boxes())
        if (Touches(box, b)) return true;
    return false;
}

void AddBox(FrameDamage& damage, const FrameDamage::Box& b) {
    if (b.x0 < b.x1 && b.y0 < b.y1)
        damage.Add(static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1), static_cast<float>(b.y1));
}

}  // namespace

uint64_t UiRenderer::QuadHash(const Vertex* six, int program, GLuint atlas, bool scissorOn, const Rect& scissor) {
    // Word by word over the quad's vertices and what its run draws it with: a few
    // hundred quads a frame, so a byte-wise hash would cost more than it saves.
    uint64_t h = 0x243F6A8885A308D3ull;
    auto word = [&h](uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    static_assert(6 * sizeof(Vertex) % sizeof(uint64_t) == 0, "a quad's vertices are whole words");
    uint64_t words[6 * sizeof(Vertex) / sizeof(uint64_t)];
    std::memcpy(words, six, sizeof words);
    for (uint64_t w : words) word(w);
    word((static_cast<uint64_t>(static_cast<uint32_t>(program)) << 32) | atlas);
    if (scissorOn) {
        uint64_t clip[2];
        static_assert(sizeof(Rect) == sizeof clip, "a clip is four floats");
        std::memcpy(clip, &scissor, sizeof clip);
        word(clip[0] ^ 1);
        word(clip[1]);
    }
    return h;
}

FrameDamage::Box UiRenderer::BoxOf(Vec2 lo, Vec2 hi) {
    // Whole pixels that the quad may touch; none when it is cut away.
    if (!(lo.x < hi.x && lo.y < hi.y)) return {0, 0, 0, 0};
    return {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)), static_cast<int>(std::ceil(hi.x)),
            static_cast<int>(std::ceil(hi.y))};
}

void UiRenderer::KeepUnchanged(bool keep, FrameDamage& restore, const FrameDamage& drawn) {
    Flush();
    size_t n = quads_.size();
    kept_.assign(n, 0);
    lastMatched_.assign(lastQuads_.size(), 0);
    // Match each quad with an unmatched one of the last frame (lastQuads_ is sorted by hash).
    for (size_t q = 0; q < n; ++q) {
        auto at = std::lower_bound(lastQuads_.begin(), lastQuads_.end(), quads_[q].hash,
                                   [](const QuadInfo& a, uint64_t h) { return a.hash < h; });
        for (; at != lastQuads_.end() && at->hash == quads_[q].hash; ++at) {
            size_t i = static_cast<size_t>(at - lastQuads_.begin());
            if (lastMatched_[i]) continue;
            lastMatched_[i] = 1;
            kept_[q] = keep ? 1 : 0;
            break;
        }
    }
    // What is gone since the last frame is put back; so is whatever will be drawn.
    for (size_t i = 0; i < lastQuads_.size(); ++i)
        if (!lastMatched_[i]) AddBox(restore, lastQuads_[i].box);
    for (size_t q = 0; q < n; ++q)
        if (!kept_[q]) AddBox(restore, quads_[q].box);
    // A quad stays only where nothing is put back or drawn under or over it; each one
    // that must be drawn after all widens what is put back, so look again until none changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t q = 0; q < n; ++q) {
            if (!kept_[q] || quads_[q].box.x0 >= quads_[q].box.x1) continue;
            if (TouchesAny(quads_[q].box, restore) || TouchesAny(quads_[q].box, drawn)) {
                kept_[q] = 0;
                AddBox(restore, quads_[q].box);
                changed = true;
            }
        }
    }
    // This frame's quads, kept or drawn, are what the next one compares with.
    lastQuads_.assign(quads_.begin(), quads_.end());
    std::sort(lastQuads_.begin(), lastQuads_.end(), [](const QuadInfo& a, const QuadInfo& b) { return a.hash < b.hash; });
    quadsKept_ = static_cast<int>(std::count(kept_.begin(), kept_.end(), 1));
    keepDecided_ = true;
}

void UiRenderer::DropKept() {
    if (quadsKept_ == 0) return;
    // Quads are six vertices each in drawing order; each run covers whole quads.
    size_t out = 0;
    for (Run& run : runs_) {
        size_t begin = run.first / 6, end = (run.first + run.count) / 6, first = out;
        for (size_t q = begin; q < end; ++q) {
            if (kept_[q]) continue;
            if (out != q) {
                std::memmove(&vertices_[out * 6], &vertices_[q * 6], 6 * sizeof(Vertex));
                quads_[out] = quads_[q];
            }
            ++out;
        }
        run.first = first * 6;
        run.count = (out - first) * 6;
    }
    vertices_.resize(out * 6);
    quads_.resize(out);
    std::erase_if(runs_, [](const Run& r) { return r.count == 0; });
}

}  // namespace td
