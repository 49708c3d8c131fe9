// Gesture requests to raw touch events, one step per frame.
#include "platform/input/GestureSynth.h"

#include "platform/core/Object.h"

#include <algorithm>

namespace td {

namespace {
// Pixels a synthesised touch keeps from the edges of its area.
constexpr float kMargin = 4;
}  // namespace

GestureSynth::GestureSynth(TouchTracker& tracker, ScreenHalf half, int firstId, int idCount)
    : tracker_(tracker), half_(half), firstId_(firstId), idCount_(idCount) {
    // The last gesture's two thumbs may still be in their Ended frame when the next
    // two go down: four ids at least keep all of them apart.
    TD_ASSERT(idCount >= 4, "a gesture synthesiser needs at least four touch ids, or a new gesture could reuse a live id");
}

void GestureSynth::SetScreen(int width, int height) {
    width_ = width;
    height_ = height;
}

Vec2 GestureSynth::KeepInside(Vec2 p) const {
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // The middle row in whole pixels, as the game splits the halves.
    float middle = static_cast<float>(height_ / 2);
    float bottom = half_ == ScreenHalf::Lower ? kMargin : middle + kMargin;
    float top = half_ == ScreenHalf::Lower ? middle - kMargin : h - kMargin;
    return {std::clamp(p.x, w * leftEdge + kMargin, w * rightEdge - kMargin), std::clamp(p.y, bottom, top)};
}

int GestureSynth::NextId() {
    int id = firstId_ + nextId_;
    nextId_ = (nextId_ + 1) % idCount_;
    return id;
}

void GestureSynth::Start(int frames) {
    TD_ASSERT(!busy(), "a gesture was started while another was in progress; wait until busy() is false");
    TD_ASSERT(frames >= 0 || frames == kUntilReleased, "a gesture's length is a number of frames or kUntilReleased");
    frame_ = 0;
    frames_ = frames;
    swipeStep_ = Vec2(0);
}

void GestureSynth::Land(Vec2 at) {
    Thumb& t = thumbs_[static_cast<size_t>(thumbCount_++)];
    t.id = NextId();
    t.position = at;
    tracker_.Down(t.id, at, menuBlind);
}

void GestureSynth::Swipe(Vec2 from, Vec2 direction, float step, int frames) {
    TD_ASSERT(frames >= 1, "a swipe lasts at least one frame after its touch goes down");
    Start(frames);
    swipeStep_ = direction * step;
    Land(from);
}

void GestureSynth::Press(Vec2 at, int frames) {
    Start(frames);
    Land(at);
    if (frames == 0) Release();
}

void GestureSynth::Shield(Vec2 first, Vec2 second, int frames) {
    Start(frames);
    // Both go down before the next commit, so the game sees them begin in one frame.
    Land(first);
    Land(second);
    if (frames == 0) Release();
}

void GestureSynth::Slide(Vec2 delta) {
    for (int i = 0; i < thumbCount_; ++i) {
        Thumb& t = thumbs_[static_cast<size_t>(i)];
        t.position = KeepInside(t.position + delta);
        tracker_.Move(t.id, t.position);
    }
}

void GestureSynth::Lifted() {
    if (!busy()) return;
    // Thumbs that went down this very frame are seen to begin first, and to end in the next.
    listedFor_ = frame_ == 0 ? 2 : 1;
    thumbCount_ = 0;
}

void GestureSynth::Release() {
    for (int i = 0; i < thumbCount_; ++i) tracker_.Up(thumbs_[static_cast<size_t>(i)].id, thumbs_[static_cast<size_t>(i)].position);
    Lifted();
}

void GestureSynth::Cancel() {
    for (int i = 0; i < thumbCount_; ++i) tracker_.Cancel(thumbs_[static_cast<size_t>(i)].id);
    Lifted();
}

bool GestureSynth::Advance() {
    // The commit since the last call listed the lifted thumbs once more.
    if (listedFor_ > 0) --listedFor_;
    if (!busy()) return false;
    ++frame_;
    if (frames_ == kUntilReleased) return false;
    if (frame_ < frames_) {
        if (swipeStep_ != Vec2(0)) Slide(swipeStep_);
    } else {
        Release();
    }
    return true;
}

}  // namespace td
