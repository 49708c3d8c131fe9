// The UI quads a frame may leave as they are. The window keeps its pixels between
// frames (see FrameDamage): a label, a bar or a pip that is the same as in the last
// frame, over pixels that nothing else touches this frame, is already on screen.
// Most of a battle's interface holds still while the fight goes on under it. What
// must be drawn again is drawn only where the backdrop is put back: a bar that a
// shot's halo grazes costs the grazed strip, not the whole bar.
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
    clipToRestore_ = keep;
    // Without keeping, every quad is drawn whole: nothing to match or put back.
    if (keep) {
        // Match each quad with an unmatched one of the last frame (lastQuads_ is
        // sorted by hash); kept_ marks, for now, the quads that are the same.
        lastMatched_.assign(lastQuads_.size(), 0);
        for (size_t q = 0; q < n; ++q) {
            auto at = std::lower_bound(lastQuads_.begin(), lastQuads_.end(), quads_[q].hash,
                                       [](const QuadInfo& a, uint64_t h) { return a.hash < h; });
            for (; at != lastQuads_.end() && at->hash == quads_[q].hash; ++at) {
                size_t i = static_cast<size_t>(at - lastQuads_.begin());
                if (lastMatched_[i]) continue;
                lastMatched_[i] = 1;
                kept_[q] = 1;
                break;
            }
        }
        // What is gone since the last frame is put back; so is what changed.
        for (size_t i = 0; i < lastQuads_.size(); ++i)
            if (!lastMatched_[i]) AddBox(restore, lastQuads_[i].box);
        for (size_t q = 0; q < n; ++q)
            if (!kept_[q]) AddBox(restore, quads_[q].box);
        // Where this frame's bodies are drawn over the interface, the backdrop goes
        // back under it there, so that the interface can be drawn over them again.
        for (size_t q = 0; q < n; ++q)
            for (const FrameDamage::Box& d : drawn.boxes())
                if (Touches(quads_[q].box, d))
                    AddBox(restore, {std::max(quads_[q].box.x0, d.x0), std::max(quads_[q].box.y0, d.y0), std::min(quads_[q].box.x1, d.x1),
                                     std::min(quads_[q].box.y1, d.y1)});
        // A quad that touches nothing put back is on screen as it was; the others
        // are drawn again only inside what is put back (see ClipToRestored).
        for (size_t q = 0; q < n; ++q) kept_[q] = quads_[q].box.x0 < quads_[q].box.x1 && !TouchesAny(quads_[q].box, restore);
        restore.DisjointBoxes(clipBoxes_, clipScratch_);
    }
    // This frame's quads, kept or drawn, are what the next one compares with.
    lastQuads_.assign(quads_.begin(), quads_.end());
    std::sort(lastQuads_.begin(), lastQuads_.end(), [](const QuadInfo& a, const QuadInfo& b) { return a.hash < b.hash; });
    quadsKept_ = static_cast<int>(std::count(kept_.begin(), kept_.end(), 1));
    keepDecided_ = true;
}

void UiRenderer::ClipToRestored() {
    if (!clipToRestore_) return;
    // Each piece of what is put back gets the quads that touch it, in drawing order,
    // clipped to it (and to their own clip); the pieces do not overlap, so no pixel
    // is blended twice.
    clipVertices_.clear();
    clipRuns_.clear();
    for (const FrameDamage::Box& piece : clipBoxes_)
        for (const Run& run : runs_) {
            FrameDamage::Box cut = piece;
            if (run.scissorOn) {
                // As glScissor is given it in End.
                int x0 = static_cast<int>(std::floor(run.scissor.x)), y0 = static_cast<int>(std::floor(run.scissor.y));
                cut = {std::max(cut.x0, x0), std::max(cut.y0, y0), std::min(cut.x1, x0 + static_cast<int>(std::ceil(run.scissor.width))),
                       std::min(cut.y1, y0 + static_cast<int>(std::ceil(run.scissor.height)))};
            }
            if (cut.x0 >= cut.x1 || cut.y0 >= cut.y1) continue;
            size_t first = clipVertices_.size();
            for (size_t q = run.first / 6; q < (run.first + run.count) / 6; ++q)
                if (!kept_[q] && Touches(quads_[q].box, cut))
                    clipVertices_.insert(clipVertices_.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(q * 6),
                                         vertices_.begin() + static_cast<std::ptrdiff_t>(q * 6 + 6));
            if (clipVertices_.size() == first) continue;
            Rect clip{static_cast<float>(cut.x0), static_cast<float>(cut.y0), static_cast<float>(cut.x1 - cut.x0),
                      static_cast<float>(cut.y1 - cut.y0)};
            size_t added = clipVertices_.size() - first;
            // Runs of one piece that share a program and an atlas draw as one.
            bool joins = !clipRuns_.empty() && clipRuns_.back().program == run.program && clipRuns_.back().atlas == run.atlas &&
                         clipRuns_.back().scissor == clip && clipRuns_.back().first + clipRuns_.back().count == first;
            if (joins) clipRuns_.back().count += added;
            else clipRuns_.push_back({first, added, run.program, run.atlas, true, clip});
        }
    vertices_.swap(clipVertices_);
    runs_.swap(clipRuns_);
}

}  // namespace td
