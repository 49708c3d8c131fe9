// When keys reach the game: a key's tap, a swipe and a tap pressed together, and
// both players' keys in one poll each begin in the frame their events arrive, with
// no gesture waiting behind another; in a battle they step and fire at once.
#include "platform/core/World.h"
#include "platform/sdl/DesktopInput.h"
#include "tests/battle/BattleKit.h"
#include "tests/platform/sdl/InputSessionKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace td;
using namespace td::testing;

TEST(DesktopInput, AKeyTapInOnePollIsSeenInTheFramesAClickIs) {
    // A click down and up between two frames is the yardstick: Began in the next
    // frame, Ended in the one after. A key tap made in one poll must match it.
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Steps(2);
    s.Take();
    auto framesOf = [&](const std::function<void()>& push) {
        int from = s.frame + 1;
        push();
        s.Steps(4);
        std::vector<std::pair<int, TouchPhase>> out;
        for (const Seen& t : s.Take()) out.push_back({t.frame - from, t.touch.phase});
        return out;
    };
    auto click = framesOf([] {
        PushMouseButton(SDL_BUTTON_LEFT, true, 500, 400);
        PushMouseButton(SDL_BUTTON_LEFT, false, 500, 400);
    });
    ASSERT_FALSE(click.empty());
    EXPECT_EQ(click.front(), std::pair(0, TouchPhase::Began));
    for (SDL_Scancode key : {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER})
        EXPECT_EQ(framesOf([key] { PushTap(key); }), click) << SDL_GetScancodeName(key);
}

TEST(DesktopInput, ATapDuringASwipeBeginsInTheFirstFrameFreeOfTheSwipe) {
    // The game follows one touch per half and reads a tap only from a touch that
    // begins alone in it. A tap pressed while a swipe is down becomes its own touch
    // at the same spot, in the frame it arrives unless the swipe's touch is still
    // listed then; the swipe lifts as soon as the game has seen its move, so that
    // frame comes as early as the game's reading allows.
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Steps(2);
    s.Take();
    for (int after : {1, 2, 3, 4}) {
        int start = s.frame + 1;
        PushTap(SDL_SCANCODE_W);
        s.Steps(after);
        int arrival = s.frame + 1;
        PushTap(SDL_SCANCODE_SPACE);
        s.Steps(8);
        auto seen = s.Take();
        auto lives = LivesIn(seen, 1);
        ASSERT_EQ(lives.size(), 2u) << "tap " << after << " frames into the swipe";
        const Life& swipe = lives[0];
        const Life& tap = lives[1];
        EXPECT_EQ(swipe.began, start);
        // Still a swipe to the game: a move upward past its 10 pixels before the lift.
        EXPECT_GE(swipe.firstMoved, 0);
        EXPECT_LT(swipe.firstMoved, swipe.ended);
        EXPECT_GT(swipe.last.y - swipe.landed.y, 10.0f);
        EXPECT_LE(swipe.ended, std::max(swipe.firstMoved + 1, arrival)) << "the swipe kept the tap waiting, " << after;
        EXPECT_NE(tap.id, swipe.id);
        EXPECT_EQ(tap.landed, swipe.landed);
        EXPECT_EQ(tap.began, std::max(arrival, swipe.ended + 1)) << "tap " << after << " frames into the swipe";
        EXPECT_EQ(ListedIn(seen, 1, tap.began), 1) << "the tap began beside another touch, " << after;
        EXPECT_EQ(tap.ended, tap.began + 1);
    }
}

TEST(DesktopInput, ASwipeAndATapInOnePollBothReachTheGameAtOnce) {
    // Whatever order the keys came in, the tap begins in that very frame, alone in
    // the half, and the swipe in the next, listed after the tap's end.
    struct Case {
        SDL_Scancode first, second;
        int half;
    };
    const Case cases[] = {
        {SDL_SCANCODE_W, SDL_SCANCODE_SPACE, 1},
        {SDL_SCANCODE_SPACE, SDL_SCANCODE_D, 1},
        {SDL_SCANCODE_UP, SDL_SCANCODE_RETURN, 2},
        {SDL_SCANCODE_RETURN, SDL_SCANCODE_LEFT, 2},
    };
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Steps(2);
    s.Take();
    for (const Case& c : cases) {
        std::string what = std::string(SDL_GetScancodeName(c.first)) + " then " + SDL_GetScancodeName(c.second);
        int arrival = s.frame + 1;
        PushTap(c.first);
        PushTap(c.second);
        s.Steps(8);
        auto seen = s.Take();
        auto lives = LivesIn(seen, c.half);
        ASSERT_EQ(lives.size(), 2u) << what;
        const Life& tap = lives[0];
        const Life& swipe = lives[1];
        EXPECT_EQ(tap.began, arrival) << what;
        EXPECT_EQ(tap.firstMoved, -1) << what;
        EXPECT_EQ(ListedIn(seen, c.half, arrival), 1) << what;
        EXPECT_EQ(swipe.began, arrival + 1) << what;
        EXPECT_EQ(tap.ended, swipe.began) << what;
        auto at = [&](int id, TouchPhase phase) {
            return std::find_if(seen.begin(), seen.end(), [&](const Seen& t) { return t.touch.fingerId == id && t.touch.phase == phase; });
        };
        EXPECT_LT(at(tap.id, TouchPhase::Ended), at(swipe.id, TouchPhase::Began)) << what << ": the game would see two touches at once";
        EXPECT_EQ(swipe.firstMoved, swipe.began + 1) << what;
        EXPECT_GT(glm::length(swipe.last - swipe.landed), 10.0f) << what;
    }
}

TEST(DesktopInput, BothPlayersKeysInOnePollBeginInThatFrame) {
    struct Case {
        const char* what;
        std::vector<SDL_Scancode> keys;
        size_t touchesEach;  // touches that begin in each half
    };
    const Case cases[] = {
        {"taps", {SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN}, 1},
        {"swipes", {SDL_SCANCODE_W, SDL_SCANCODE_UP}, 1},
        {"shields", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}, 2},
        {"a swipe and a tap each", {SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN}, 1},
    };
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Steps(2);
    s.Take();
    for (const Case& c : cases) {
        int arrival = s.frame + 1;
        for (SDL_Scancode key : c.keys) PushTap(key);
        s.Steps(12);
        auto seen = s.Take();
        for (int half : {1, 2}) {
            auto lives = LivesIn(seen, half);
            size_t beganThen = static_cast<size_t>(std::count_if(lives.begin(), lives.end(), [&](const Life& l) { return l.began == arrival; }));
            EXPECT_EQ(beganThen, c.touchesEach) << c.what << ", player " << half;
            for (const Life& l : lives) {
                Touch t;
                t.position = l.landed;
                EXPECT_TRUE(OnRightHand(t, half)) << c.what << ", player " << half;
            }
        }
    }
}

namespace {

// A battle arena (no match flow: both players free to play) played by desktop keys,
// handed over as the session does: the frame's events, then its step.
struct KeyBattle : td::test::BattleKit {
    DesktopInput input{world};
    explicit KeyBattle(int player) : player(player) {
        const InputState& in = world.input();
        input.SetScreen(Seating::Make(SeatingLayout::Across, in.screenWidth, in.screenHeight), in.screenWidth, in.screenHeight);
        world.AddInputSource(&input);
        // As once any touch has ended: two touches that began together would raise the
        // shield here, so a gesture misread as one shows.
        p1->canBlock = p2->canBlock = true;
    }
    ~KeyBattle() { world.RemoveInputSource(&input); }
    KeyBattle(const KeyBattle&) = delete;
    KeyBattle& operator=(const KeyBattle&) = delete;

    PlayerMovement& me() { return *(player == 1 ? p1 : p2); }
    void Key(SDL_Scancode code, bool down) { input.HandleEvent(KeyEvent(code, down)); }
    void Tap(SDL_Scancode code) {
        Key(code, true);
        Key(code, false);
    }
    // Steps until `done` holds (at most 60 frames); the frames that took, counting the
    // first as 0, or -1. The shield must not rise meanwhile.
    int FramesUntil(const std::function<bool()>& done) {
        for (int f = 0; f < 60; ++f) {
            Step();
            EXPECT_FALSE(me().isBlocking) << "the keys raised the shield";
            if (done()) return f;
        }
        return -1;
    }
    int player;
};

}  // namespace

TEST(DesktopInput, InABattleASwipeAndATapInOnePollStepAndFire) {
    struct Case {
        int player;
        SDL_Scancode step, shoot;
    };
    for (const Case& c : {Case{1, SDL_SCANCODE_W, SDL_SCANCODE_SPACE}, Case{2, SDL_SCANCODE_UP, SDL_SCANCODE_RETURN}}) {
        // A finger's tap and swipe on the same half are the yardstick.
        int fingerShot = 0, fingerStep = 0;
        {
            KeyBattle kit(c.player);
            Vec2 at = c.player == 1 ? kit.Low() : kit.High();
            kit.world.touches().Down(90, at);
            kit.world.touches().Up(90, at);
            fingerShot = kit.FramesUntil([&] { return kit.me().bulletCount < 6; });
            kit.Step(30);
            kit.world.touches().Down(91, at);
            kit.Step();
            kit.world.touches().Move(91, at + Vec2(0, c.player == 1 ? 30.0f : -30.0f));
            fingerStep = 1 + kit.FramesUntil([&] { return kit.me().isDragging; });
            kit.world.touches().Up(91, at);
        }
        KeyBattle kit(c.player);
        float depth = std::abs(kit.me().transform().position().z);
        int blocks = kit.me().blockAmount;
        kit.Tap(c.step);
        kit.Tap(c.shoot);
        int shot = -1, step = -1, flying = 0;
        // Long enough for the gun's wind-up before the shot flies.
        for (int f = 0; f < 90; ++f) {
            kit.Step();
            EXPECT_FALSE(kit.me().isBlocking) << "player " << c.player << ": the keys raised the shield";
            if (shot < 0 && kit.me().bulletCount < 6) shot = f;
            if (step < 0 && kit.me().isDragging) step = f;
            flying = std::max(flying, kit.ActiveWithTag("BasicShot"));
        }
        // The shot leaves when a finger's would; the step a frame after a finger's at most.
        EXPECT_EQ(shot, fingerShot) << "player " << c.player;
        EXPECT_GE(step, 0) << "player " << c.player;
        EXPECT_LE(step, fingerStep + 1) << "player " << c.player;
        EXPECT_EQ(kit.me().bulletCount, 5) << "player " << c.player;
        EXPECT_EQ(flying, 1) << "player " << c.player;
        EXPECT_EQ(kit.me().blockAmount, blocks) << "player " << c.player;
        // Forward, toward the opponent, by one row.
        EXPECT_FLOAT_EQ(std::abs(kit.me().transform().position().z), depth - 1) << "player " << c.player;
    }
}

TEST(DesktopInput, InABattleAHeldKeyChargesStepsWithADirectionAndFiresOnRelease) {
    KeyBattle kit(1);
    float x = kit.p1->transform().position().x;
    kit.Key(SDL_SCANCODE_SPACE, true);
    kit.StepSeconds(1.0);
    EXPECT_TRUE(kit.p1->isCharging);
    EXPECT_GT(kit.p1->chargeTime, 0.5f);
    // A direction key while charging slides the held thumb: a step, still charging.
    kit.Tap(SDL_SCANCODE_D);
    kit.StepSeconds(0.5);
    EXPECT_TRUE(kit.p1->isCharging);
    EXPECT_GT(kit.p1->transform().position().x, x);
    kit.Key(SDL_SCANCODE_SPACE, false);
    kit.Step(2);
    EXPECT_FALSE(kit.p1->isCharging);
    EXPECT_EQ(kit.ActiveWithTag("MidShot"), 1) << "a charge of about 1.25 s fires the middle shot";
    EXPECT_EQ(kit.p1->bulletCount, 5);
}
