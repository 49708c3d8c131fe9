// Gesture requests become the touches the game reads: each gesture's phases in the
// right frames, shield thumbs beginning together, fresh ids, holds that last their
// time, and moves that never leave the hand's area.
#include "platform/input/GestureSynth.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using namespace td;

namespace {
constexpr int kW = 1080, kH = 1920;
constexpr double kDt = 1.0 / 60;
using Phases = std::vector<TouchPhase>;
constexpr TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary, E = TouchPhase::Ended;

// A tracker, its committed state and a hand on it, stepped a frame at a time the way
// a backend does: the hand's step, then the commit.
struct Rig {
    TouchTracker tracker;
    InputState state;
    GestureSynth hand{tracker, ScreenHalf::Lower, 500, 50};
    int frame = 0;
    Rig() { hand.SetScreen(kW, kH); }
    void Commit() { tracker.Commit(state, frame * kDt); }
    // The frame after: the hand steps, then the touches are committed.
    bool Step() {
        ++frame;
        bool stepped = hand.Advance();
        Commit();
        return stepped;
    }
    Phases Seen() const {
        Phases out;
        for (const Touch& t : state.touches()) out.push_back(t.phase);
        return out;
    }
};
}  // namespace

TEST(GestureSynth, EachGestureShowsItsPhasesInTheRightFrames) {
    struct Case {
        const char* name;
        std::function<void(GestureSynth&)> start;
        // The phases of every touch committed in frames 0, 1, 2, ...; nothing after.
        std::vector<Phases> frames;
    };
    const Vec2 at{800, 500};
    const Case cases[] = {
        {"a swipe", [&](GestureSynth& h) { h.Swipe(at, {0, 1}, 30, 3); }, {{B}, {M}, {M}, {E}}},
        {"a longer swipe", [&](GestureSynth& h) { h.Swipe(at, {1, 0}, 30, 4); }, {{B}, {M}, {M}, {M}, {E}}},
        {"a tap", [&](GestureSynth& h) { h.Press(at, 2); }, {{B}, {S}, {E}}},
        {"a tap lifted in its first frame", [&](GestureSynth& h) { h.Press(at, 0); }, {{B}, {E}}},
        {"a shield", [&](GestureSynth& h) { h.Shield(at, at + Vec2(-300, 20), 3); }, {{B, B}, {S, S}, {S, S}, {E, E}}},
    };
    for (const Case& c : cases) {
        Rig rig;
        c.start(rig.hand);
        rig.Commit();
        std::vector<Phases> seen{rig.Seen()};
        for (int i = 0; i < 7; ++i) {
            rig.Step();
            seen.push_back(rig.Seen());
        }
        std::vector<Phases> want = c.frames;
        want.resize(seen.size());
        EXPECT_EQ(seen, want) << c.name;
        EXPECT_FALSE(rig.hand.busy()) << c.name << " did not end";
    }
}

TEST(GestureSynth, ASwipeTravelsItsStepsAndLiftsWhereItStopped) {
    Rig rig;
    rig.hand.Swipe({800, 500}, {-1, 0}, 30, 4);
    rig.Commit();
    std::vector<Vec2> at{rig.state.GetTouch(0).position};
    while (rig.hand.busy()) {
        rig.Step();
        at.push_back(rig.state.GetTouch(0).position);
    }
    EXPECT_EQ(at, (std::vector<Vec2>{{800, 500}, {770, 500}, {740, 500}, {710, 500}, {710, 500}}));
    EXPECT_EQ(rig.state.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(GestureSynth, ShieldThumbsBeginInOneFrameAndLiftTogether) {
    Rig rig;
    rig.hand.Shield({700, 400}, {380, 420}, GestureSynth::kUntilReleased);
    rig.Commit();
    ASSERT_EQ(rig.Seen(), (Phases{B, B}));
    EXPECT_NE(rig.state.GetTouch(0).fingerId, rig.state.GetTouch(1).fingerId);
    EXPECT_EQ(rig.state.GetTouch(0).position, Vec2(700, 400));
    EXPECT_EQ(rig.state.GetTouch(1).position, Vec2(380, 420));
    // Held until released: both stay down, both slide together.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(rig.Step()) << "a shield held until released took a timed step";
    EXPECT_EQ(rig.Seen(), (Phases{S, S}));
    rig.hand.Slide({0, 50});
    rig.Commit();
    EXPECT_EQ(rig.Seen(), (Phases{M, M}));
    rig.hand.Release();
    rig.Commit();
    EXPECT_EQ(rig.Seen(), (Phases{E, E}));
    EXPECT_EQ(rig.state.GetTouch(1).position, Vec2(380, 470));
}

TEST(GestureSynth, AHoldLastsItsFramesAndAnOpenOneUntilReleased) {
    // Four seconds at 60 frames a second: down in frame 0, up in frame 240.
    Rig rig;
    rig.hand.Press({900, 300}, 240);
    rig.Commit();
    int endedIn = -1;
    while (endedIn < 0 && rig.frame < 400) {
        EXPECT_TRUE(rig.Step());
        ASSERT_EQ(rig.state.touchCount(), 1);
        EXPECT_EQ(rig.hand.frame(), rig.frame);
        if (rig.state.GetTouch(0).phase == TouchPhase::Ended) endedIn = rig.frame;
        else EXPECT_EQ(rig.state.GetTouch(0).phase, rig.frame == 0 ? B : S);
    }
    EXPECT_EQ(endedIn, 240);

    // An open hold stays down however long, and lifts in the frame it is released.
    rig.hand.Press({900, 300}, GestureSynth::kUntilReleased);
    for (int i = 0; i < 600; ++i) rig.Step();
    EXPECT_EQ(rig.Seen(), Phases{S});
    EXPECT_TRUE(rig.hand.busy());
    rig.hand.Release();
    rig.Commit();
    EXPECT_EQ(rig.Seen(), Phases{E});
    EXPECT_FALSE(rig.hand.busy());

    // A timed hold released early lifts then, and takes no later step.
    rig.hand.Press({900, 300}, 100);
    for (int i = 0; i < 10; ++i) rig.Step();
    rig.hand.Release();
    rig.Commit();
    EXPECT_EQ(rig.Seen(), Phases{E});
    EXPECT_FALSE(rig.Step());
    EXPECT_EQ(rig.state.touchCount(), 0);
}

TEST(GestureSynth, IdsStayUniqueAmongLiveTouchesAcrossHands) {
    // Two hands on one tracker, the smallest id blocks, each gesture starting in the
    // very frame the last one lifts, so ids come round again while Ended frames show.
    TouchTracker tracker;
    InputState state;
    GestureSynth lower(tracker, ScreenHalf::Lower, 10, 4), upper(tracker, ScreenHalf::Upper, 20, 4);
    for (GestureSynth* h : {&lower, &upper}) h->SetScreen(kW, kH);
    std::set<int> used;
    for (int frame = 0; frame < 200; ++frame) {
        for (GestureSynth* h : {&lower, &upper}) {
            h->Advance();
            if (h->busy()) continue;
            int kind = (frame + (h == &upper ? 1 : 0)) % 3;
            Vec2 at = h == &lower ? Vec2(800, 400) : Vec2(800, 1500);
            if (kind == 0) h->Shield(at, at - Vec2(300, 0), 2);
            else if (kind == 1) h->Swipe(at, {0, 1}, 30, 3);
            else h->Press(at, 1);
        }
        tracker.Commit(state, frame * kDt);
        std::set<int> live;
        for (const Touch& t : state.touches()) {
            EXPECT_TRUE(live.insert(t.fingerId).second) << "id " << t.fingerId << " twice in frame " << frame;
            bool lowerId = t.fingerId >= 10 && t.fingerId < 14, upperId = t.fingerId >= 20 && t.fingerId < 24;
            EXPECT_TRUE(lowerId || upperId) << "id " << t.fingerId << " is outside both blocks";
            used.insert(t.fingerId);
        }
    }
    EXPECT_EQ(used.size(), 8u) << "every id of both blocks comes round";
}

TEST(GestureSynth, MovesStayInsideTheHandsAreaWhilePressesLandWhereAsked) {
    struct Case {
        ScreenHalf half;
        float leftEdge;
        int height;
        Vec2 low, high;  // the corners of the area moves are kept to
    };
    // An odd height: the middle row is 240, which belongs to the upper half.
    const Case cases[] = {
        {ScreenHalf::Lower, 0.0f, 481, {4, 4}, {636, 236}},
        {ScreenHalf::Upper, 0.0f, 481, {4, 244}, {636, 477}},
        {ScreenHalf::Lower, 0.5f, 480, {324, 4}, {636, 236}},
        {ScreenHalf::Upper, 0.5f, 480, {324, 244}, {636, 476}},
    };
    for (const Case& c : cases) {
        TouchTracker tracker;
        InputState state;
        GestureSynth hand(tracker, c.half, 1, 8);
        hand.leftEdge = c.leftEdge;
        hand.SetScreen(640, c.height);
        // A pad on the far left of the half is touched where it is.
        Vec2 pad{40, c.half == ScreenHalf::Lower ? 100.0f : 400.0f};
        hand.Press(pad, GestureSynth::kUntilReleased);
        tracker.Commit(state, 0);
        EXPECT_EQ(state.GetTouch(0).position, pad);
        hand.Slide({-5000, -5000});
        EXPECT_EQ(hand.position(), c.low);
        hand.Slide({5000, 5000});
        EXPECT_EQ(hand.position(), c.high);
        hand.Release();
        // A swipe toward the other half stops short of the middle row.
        Vec2 from = c.half == ScreenHalf::Lower ? Vec2(500, 200) : Vec2(500, 280);
        hand.Swipe(from, {0, c.half == ScreenHalf::Lower ? 1.0f : -1.0f}, 30, 4);
        while (hand.busy()) hand.Advance();
        EXPECT_EQ(hand.position().y, c.half == ScreenHalf::Lower ? c.high.y : c.low.y);
        EXPECT_EQ(hand.KeepInside({-1, 1e6f}), Vec2(c.low.x, c.high.y));
    }
}

TEST(GestureSynth, ClearEndingAndSeenTellWhatTheCommitsShow) {
    // Each frame the hand steps, seen() is read, the case may lift the gesture, then
    // clear() and ending() are read, the case may start one, and the commit follows.
    // clear() must mean the commit lists no touch of the hand but one begun after it
    // was read, ending() that it lists only ended ones (then those), and seen() that
    // earlier commits showed the gesture's Began and, for a swipe, a move.
    enum class Started { Nothing, Press, Swipe };
    const Vec2 at{800, 500};
    struct Case {
        const char* name;
        std::function<void(GestureSynth&, int frame)> lift;
        std::function<Started(GestureSynth&, int frame)> start;
    };
    auto none = [](GestureSynth&, int) {};
    auto once = [](std::function<void(GestureSynth&)> begin, Started kind) {
        return [begin, kind](GestureSynth& h, int f) {
            if (f != 1) return Started::Nothing;
            begin(h);
            return kind;
        };
    };
    const Case cases[] = {
        {"a tap lifted in its first frame", none, once([&](GestureSynth& h) { h.Press(at, 0); }, Started::Press)},
        {"a timed tap", none, once([&](GestureSynth& h) { h.Press(at, 2); }, Started::Press)},
        {"a swipe", none, once([&](GestureSynth& h) { h.Swipe(at, {0, 1}, 30, 3); }, Started::Swipe)},
        {"a swipe lifted once seen", [](GestureSynth& h, int) { if (h.seen()) h.Release(); },
         once([&](GestureSynth& h) { h.Swipe(at, {0, 1}, 30, 6); }, Started::Swipe)},
        {"a hold released", [](GestureSynth& h, int f) { if (f == 5) h.Release(); },
         once([&](GestureSynth& h) { h.Press(at, GestureSynth::kUntilReleased); }, Started::Press)},
        {"a shield cancelled", [](GestureSynth& h, int f) { if (f == 3) h.Cancel(); },
         once([&](GestureSynth& h) { h.Shield(at, at - Vec2(300, 0), GestureSynth::kUntilReleased); }, Started::Press)},
        {"taps and swipes back to back", none, [&](GestureSynth& h, int) {
             if (h.clear()) {
                 h.Press(at, 0);
                 return Started::Press;
             }
             if (!h.ending()) return Started::Nothing;
             h.Swipe(at, {1, 0}, 30, 2);
             return Started::Swipe;
         }},
    };
    for (const Case& c : cases) {
        Rig rig;
        Started gesture = Started::Nothing;
        bool shownBegan = false, shownMove = false;
        for (int f = 0; f < 14; ++f) {
            ++rig.frame;
            rig.hand.Advance();
            EXPECT_EQ(rig.hand.seen(), rig.hand.busy() && shownBegan && (gesture != Started::Swipe || shownMove)) << c.name << ", frame " << f;
            c.lift(rig.hand, f);
            bool clear = rig.hand.clear(), ending = rig.hand.ending();
            Started now = c.start(rig.hand, f);
            rig.Commit();
            // The touches listed but those begun after the queries.
            int others = 0, ended = 0;
            for (const Touch& t : rig.state.touches()) {
                if (now != Started::Nothing && t.phase == B) continue;
                ++others;
                ended += t.phase == E || t.phase == TouchPhase::Canceled;
            }
            EXPECT_EQ(clear, others == 0) << c.name << ", frame " << f;
            EXPECT_EQ(ending, others > 0 && ended == others) << c.name << ", frame " << f;
            if (now != Started::Nothing) {
                gesture = now;
                shownBegan = shownMove = false;
            }
            // What this commit showed of the gesture in progress (its touches are listed last).
            if (rig.hand.busy()) {
                const Touch& last = rig.state.GetTouch(rig.state.touchCount() - 1);
                shownBegan = shownBegan || last.phase == B;
                shownMove = shownMove || last.phase == M;
            }
        }
    }
}
