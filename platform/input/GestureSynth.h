// Synthesised gestures for one hand playing on one half of the screen: swipes,
// presses (a tap, a hold for a number of frames or until released, a touch on a
// pad), and two thumbs landing together. It turns each request into raw
// Down/Move/Up events on a TouchTracker, one step per frame, and hands out the
// touch ids. Positions are pixels with y counted from the bottom edge.
//
// Frames count from the one in which the gesture starts (frame 0: the first
// touch goes down). Each later frame the owner calls Advance once, before the
// touches are committed; a gesture "lifted in frame N" sends its Up in the Nth
// Advance. Only one gesture runs at a time; clear() and ending() tell an owner that
// plays one gesture right after another when the next may begin so that the game,
// which follows one touch per half, reads each as a gesture of its own.
#pragma once

#include "platform/core/Math.h"
#include "platform/input/Input.h"

#include <array>
#include <cstdint>

namespace td {

// The game splits the screen at half its height (in whole pixels): the lower half
// is below that row, the upper half is that row and above.
enum class ScreenHalf : uint8_t { Lower, Upper };

class GestureSynth {
public:
    // A press or shield with this many frames waits for Release.
    static constexpr int kUntilReleased = -1;

    // Ids come from [firstId, firstId + idCount), a fresh one for every thumb and
    // round again after the last, so a new gesture never meets the last one's
    // Ended frame. Other sources on the same tracker keep to other ids.
    GestureSynth(TouchTracker& tracker, ScreenHalf half, int firstId, int idCount);

    // Screen size in pixels; moves are kept inside the half it gives.
    void SetScreen(int width, int height);
    // Moves stay to the right of this fraction of the screen's width (0: the whole
    // width), so a hand that should keep off pads on the left never slides onto them.
    float leftEdge = 0;
    // And to the left of this fraction (1: the whole width): the top player's right
    // hand is on the screen's left.
    float rightEdge = 1;
    // Touches that buttons and lists ignore (keys and pads playing the battle).
    bool menuBlind = false;

    // Down at `from`; in each of frames 1 .. frames-1 it moves `step` pixels along
    // `direction`; lifted where it is in frame `frames`.
    void Swipe(Vec2 from, Vec2 direction, float step, int frames);
    // One thumb down at `at`, lifted there in frame `frames`: a tap, a hold, or a
    // touch on a pad (which may lie anywhere; only moves are kept inside).
    void Press(Vec2 at, int frames);
    // Two thumbs that go down in this same frame and lift together in frame `frames`.
    void Shield(Vec2 first, Vec2 second, int frames);

    // Moves every thumb of the gesture in progress by `delta`, each kept inside.
    void Slide(Vec2 delta);
    // Lifts every thumb where it is now, ending the gesture early.
    void Release();
    // Cancels every thumb and forgets the gesture (focus lost).
    void Cancel();

    // One frame on: the gesture in progress takes its step. True when a gesture with
    // a length took a step (it may have ended with it); false when none runs or the
    // one that does waits for Release.
    bool Advance();

    bool busy() const { return thumbCount_ > 0; }
    // The gesture in progress stays down until Release (a press or shield of kUntilReleased).
    bool held() const { return busy() && frames_ == kUntilReleased; }
    // The game has been shown what makes the gesture in progress what it is: its
    // touch-down, and for a swipe its first move. Lifting it now only shortens it.
    bool seen() const { return busy() && frame_ >= (swipeStep_ != Vec2(0) ? 2 : 1); }
    // No touch of this hand is in this frame's list: a gesture begun now is the only
    // touch of the hand the game sees.
    bool clear() const { return !busy() && listedFor_ == 0; }
    // The last gesture's touches are listed this frame for the last time, as ended: a
    // touch that goes down now comes after them in the list, and the one before it
    // has already let go when the game reads it.
    bool ending() const { return !busy() && listedFor_ == 1; }
    // Frames since the gesture in progress started (0 in its first frame).
    int frame() const { return frame_; }
    // Where the first thumb is now.
    Vec2 position() const { return thumbs_[0].position; }
    // `point` moved to the nearest spot inside the area, 4 pixels clear of the
    // half's edges and the middle row.
    Vec2 KeepInside(Vec2 point) const;

private:
    struct Thumb {
        int id = 0;
        Vec2 position{0};
    };
    void Start(int frames);
    void Land(Vec2 at);
    // Forgets the thumbs just lifted or cancelled, noting how long the list still shows them.
    void Lifted();
    int NextId();

    TouchTracker& tracker_;
    ScreenHalf half_;
    int firstId_, idCount_, nextId_ = 0;
    int width_ = 1080, height_ = 1920;
    std::array<Thumb, 2> thumbs_{};
    int thumbCount_ = 0;
    int frame_ = 0;
    int frames_ = 0;
    // A swipe's move per frame; zero for presses and shields.
    Vec2 swipeStep_{0};
    // Commits still to list the last lifted thumbs: 2 when they went down and up in
    // one frame (Began now, Ended in the next), 1 when they are listed as ended now.
    int listedFor_ = 0;
};

}  // namespace td
