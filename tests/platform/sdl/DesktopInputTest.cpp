// Input from every desktop device reaches the game as touches: synthesised SDL
// events (and a virtual game controller) go through the real session loop, and
// the test reads the touches the world saw each frame.
#include "platform/core/World.h"
#include "platform/sdl/DesktopInput.h"
#include "platform/sdl/DesktopSession.h"
#include "platform/store/LocalStore.h"
#include "tests/platform/sdl/InputSessionKit.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace td;
using namespace td::testing;

TEST(DesktopInput, KeyboardSwipesLandOnEachPlayersRightHand) {
    // Player two's arrows are turned half a turn (they sit at the top edge): Up
    // swipes toward the screen's bottom edge, Left toward its right edge; player
    // one's W toward the top edge, A toward the left.
    struct Case {
        SDL_Scancode key;
        int half;
        Vec2 direction;
    };
    const Case cases[] = {
        {SDL_SCANCODE_W, 1, {0, 1}},    {SDL_SCANCODE_S, 1, {0, -1}},   {SDL_SCANCODE_A, 1, {-1, 0}},
        {SDL_SCANCODE_D, 1, {1, 0}},    {SDL_SCANCODE_UP, 2, {0, -1}},  {SDL_SCANCODE_DOWN, 2, {0, 1}},
        {SDL_SCANCODE_LEFT, 2, {1, 0}}, {SDL_SCANCODE_RIGHT, 2, {-1, 0}},
    };
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Steps(2);
    s.Take();
    for (const Case& c : cases) {
        PushKey(c.key, true);
        PushKey(c.key, false);
        s.Steps(6);
        auto seen = s.Take();
        ASSERT_FALSE(seen.empty()) << SDL_GetScancodeName(c.key);
        const Touch& first = seen.front().touch;
        EXPECT_EQ(first.phase, TouchPhase::Began) << SDL_GetScancodeName(c.key);
        std::vector<TouchPhase> want{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended};
        EXPECT_EQ(PhasesOf(seen, first.fingerId), want) << SDL_GetScancodeName(c.key);
        Vec2 travel = seen.back().touch.position - first.position;
        EXPECT_GT(glm::dot(travel, c.direction), 10.0f) << SDL_GetScancodeName(c.key) << " does not swipe that way";
        EXPECT_LT(std::abs(glm::dot(travel, Vec2(c.direction.y, -c.direction.x))), 1.0f);
        for (auto& t : seen) {
            EXPECT_EQ(HalfOf(t.touch), c.half) << SDL_GetScancodeName(c.key);
            EXPECT_TRUE(OnRightHand(t.touch, c.half)) << SDL_GetScancodeName(c.key);
        }
    }
}

TEST(DesktopInput, HoldSpaceKeepsTheTouchDownAndShiftMakesTwoThumbs) {
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Step();
    PushKey(SDL_SCANCODE_SPACE, true);
    s.Steps(30);
    // While held, a direction key slides the held touch (a charging swipe).
    PushKey(SDL_SCANCODE_D, true);
    s.Steps(2);
    PushKey(SDL_SCANCODE_SPACE, false);
    s.Steps(2);
    auto seen = s.Take();
    ASSERT_FALSE(seen.empty());
    int id = seen.front().touch.fingerId;
    auto phases = PhasesOf(seen, id);
    ASSERT_GE(phases.size(), 32u);
    EXPECT_EQ(phases.front(), TouchPhase::Began);
    EXPECT_EQ(phases[29], TouchPhase::Stationary) << "a held key is a held touch";
    EXPECT_EQ(phases[30], TouchPhase::Moved) << "the direction key did not slide the held touch";
    EXPECT_EQ(phases.back(), TouchPhase::Ended);
    for (auto& t : seen) EXPECT_EQ(HalfOf(t.touch), 1);

    // Shield: two touches that begin in the same frame on the player's half, lifted later.
    PushKey(SDL_SCANCODE_RSHIFT, true);
    s.Steps(10);
    seen = s.Take();
    std::vector<const Seen*> began;
    for (auto& t : seen)
        if (t.touch.phase == TouchPhase::Began) began.push_back(&t);
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(began[0]->frame, began[1]->frame);
    EXPECT_EQ(HalfOf(began[0]->touch), 2);
    EXPECT_EQ(HalfOf(began[1]->touch), 2);
    int ended = 0;
    for (auto& t : seen) ended += t.touch.phase == TouchPhase::Ended;
    EXPECT_EQ(ended, 2);
}

TEST(DesktopInput, MouseAndFingersAreTouchesWhereTheyPoint) {
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Step();
    // Left button: one touch at the cursor (window y grows downward).
    PushMouseButton(SDL_BUTTON_LEFT, true, 100, 400);
    s.Step();
    PushMouseButton(SDL_BUTTON_LEFT, false, 100, 400);
    // A mouse event made by a touch screen is not a second touch.
    PushMouseButton(SDL_BUTTON_LEFT, true, 300, 300, SDL_TOUCH_MOUSEID);
    s.Steps(2);
    auto seen = s.Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].touch.phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].touch.position, Vec2(100, kH - 400));
    EXPECT_EQ(seen[1].touch.phase, TouchPhase::Ended);

    // Right button: the two-thumb gesture, both beginning in one frame.
    PushMouseButton(SDL_BUTTON_RIGHT, true, 500, 100);
    s.Step();
    PushMouseButton(SDL_BUTTON_RIGHT, false, 500, 100);
    s.Steps(2);
    seen = s.Take();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].touch.phase, TouchPhase::Began);
    EXPECT_EQ(seen[1].touch.phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].frame, seen[1].frame);
    EXPECT_EQ(HalfOf(seen[0].touch), 2);

    // Fingers: normalised window positions, one touch each, two at once.
    PushFinger(SDL_FINGERDOWN, 11, 0.25f, 0.75f);
    PushFinger(SDL_FINGERDOWN, 12, 0.75f, 0.25f);
    s.Step();
    PushFinger(SDL_FINGERMOTION, 11, 0.30f, 0.75f);
    s.Step();
    PushFinger(SDL_FINGERUP, 11, 0.30f, 0.75f);
    PushFinger(SDL_FINGERUP, 12, 0.75f, 0.25f);
    s.Steps(2);
    seen = s.Take();
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(seen[0].touch.phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].touch.position, Vec2(160, 120));
    EXPECT_EQ(seen[1].touch.position, Vec2(480, 360));
    EXPECT_NE(seen[0].touch.fingerId, seen[1].touch.fingerId);
    EXPECT_EQ(seen[2].touch.phase, TouchPhase::Moved);
    EXPECT_EQ(PhasesOf(seen, seen[1].touch.fingerId).back(), TouchPhase::Ended);
}

TEST(DesktopInput, PShakesForOneFrameAndEscapeAsksToGoBack) {
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Step();
    EXPECT_EQ(s.world.input().acceleration, Vec3(0, 0, -1));
    PushKey(SDL_SCANCODE_P, true);
    s.Step();
    Vec3 jolt = s.world.input().acceleration;
    // The pause's shake test: a change whose squared length is over 2.
    EXPECT_GT(glm::dot(jolt - Vec3(0, 0, -1), jolt - Vec3(0, 0, -1)), 2.0f);
    s.Step();
    EXPECT_EQ(s.world.input().acceleration, Vec3(0, 0, -1));
    // Escape is no shake: it asks the screen to go back, for one frame.
    PushKey(SDL_SCANCODE_ESCAPE, true);
    s.Step();
    EXPECT_EQ(s.world.input().acceleration, Vec3(0, 0, -1));
    EXPECT_TRUE(s.world.input().navigation.back);
    s.Step();
    EXPECT_FALSE(s.world.input().navigation.back);
}

TEST(DesktopInput, VirtualGamepadPlaysForPlayerOne) {
    InputSession s;
    ASSERT_TRUE(s.opened);
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << "no virtual joysticks in this SDL: " << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    s.Steps(2);
    ASSERT_EQ(s.session.input().openPads(), 1) << "the pad was not picked up as a game controller";
    s.Take();
    auto button = [&](SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        SDL_JoystickUpdate();
    };
    // A held: a held touch; both shoulders: two touches in one frame; d-pad: a swipe.
    button(SDL_CONTROLLER_BUTTON_A, true);
    s.Steps(5);
    button(SDL_CONTROLLER_BUTTON_A, false);
    s.Steps(2);
    auto seen = s.Take();
    ASSERT_FALSE(seen.empty());
    auto phases = PhasesOf(seen, seen.front().touch.fingerId);
    EXPECT_EQ(phases.front(), TouchPhase::Began);
    EXPECT_EQ(phases.back(), TouchPhase::Ended);
    EXPECT_GE(phases.size(), 5u);
    for (auto& t : seen) EXPECT_EQ(HalfOf(t.touch), 1);

    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    s.Steps(2);
    seen = s.Take();
    int began = 0;
    for (auto& t : seen) began += t.touch.phase == TouchPhase::Began && t.frame == seen.front().frame;
    EXPECT_EQ(began, 2);
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    s.Steps(10);
    s.Take();

    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    s.Steps(5);
    seen = s.Take();
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(seen.back().touch.position.y - seen.front().touch.position.y, 10.0f);
    EXPECT_TRUE(OnRightHand(seen.front().touch, 1));

    // Vibration requests become rumble (accepted without error on a virtual pad).
    s.world.input().Vibrate();
    s.Step();
    EXPECT_EQ(s.world.input().TakePendingVibrations(), 0) << "the session did not take the vibration request";
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
}

TEST(DesktopInput, WheelNotchesAtTheCursorForOneFrame) {
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Step();
    auto wheel = [](float x, float y, Uint32 direction, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.which = which;
        e.wheel.x = static_cast<Sint32>(x);
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        e.wheel.direction = direction;
        e.wheel.mouseX = 100;
        e.wheel.mouseY = 400;
        SDL_PushEvent(&e);
    };
    // Two notches toward the user and half a notch from a smooth wheel add up.
    wheel(0, -2, SDL_MOUSEWHEEL_NORMAL);
    wheel(0, -0.5f, SDL_MOUSEWHEEL_NORMAL);
    s.Step();
    EXPECT_EQ(s.world.input().scrollDelta, Vec2(0, -2.5f));
    EXPECT_EQ(s.world.input().scrollPosition, Vec2(100, kH - 400)) << "window y grows downward";
    EXPECT_TRUE(s.Take().empty()) << "the wheel is not a touch";
    s.Step();
    EXPECT_EQ(s.world.input().scrollDelta, Vec2(0));
    // A flipped (natural scrolling) device reports the other way round; a wheel made
    // by a touch screen is not a wheel.
    wheel(1, 3, SDL_MOUSEWHEEL_FLIPPED);
    wheel(0, 5, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID);
    s.Step();
    EXPECT_EQ(s.world.input().scrollDelta, Vec2(-1, -3));
}

TEST(DesktopInput, SideBySideTheRightHalfTouchesTheUpperHalfTurned) {
    // A 640 x 480 window side by side plays on a 320 x 960 screen: the window's left
    // half is the lower half as it is, its right half the upper half turned.
    InputSession s([](World&, DesktopOptions& o) { o.seating = SeatingChoice::SideBySide; });
    ASSERT_TRUE(s.opened);
    s.Step();
    EXPECT_EQ(s.world.input().screenWidth, kW / 2);
    EXPECT_EQ(s.world.input().screenHeight, kH * 2);
    struct Case {
        const char* what;
        bool finger;
        float x, y;  // window: pixels for the mouse, fractions for a finger; y down
        Vec2 want;
    };
    const Case cases[] = {
        {"mouse on the right half", false, 500, 100, {640 - 500, 960 - (480 - 100)}},
        {"mouse on the left half", false, 100, 400, {100, 480 - 400}},
        {"finger on the right half", true, 0.75f, 0.25f, {640 - 480, 960 - 360}},
        {"finger on the left half", true, 0.25f, 0.75f, {160, 120}},
    };
    for (const Case& c : cases) {
        if (c.finger) {
            PushFinger(SDL_FINGERDOWN, 21, c.x, c.y);
            s.Step();
            PushFinger(SDL_FINGERUP, 21, c.x, c.y);
        } else {
            PushMouseButton(SDL_BUTTON_LEFT, true, static_cast<int>(c.x), static_cast<int>(c.y));
            s.Step();
            PushMouseButton(SDL_BUTTON_LEFT, false, static_cast<int>(c.x), static_cast<int>(c.y));
        }
        s.Steps(2);
        auto seen = s.Take();
        ASSERT_FALSE(seen.empty()) << c.what;
        EXPECT_EQ(seen.front().touch.phase, TouchPhase::Began) << c.what;
        EXPECT_EQ(seen.front().touch.position, c.want) << c.what;
    }

    // Keys land at each player's right hand on their half of the game's screen.
    for (auto [key, spot] : {std::pair{SDL_SCANCODE_W, Vec2(240, 240)}, {SDL_SCANCODE_UP, Vec2(80, 720)}}) {
        PushKey(key, true);
        PushKey(key, false);
        s.Steps(6);
        auto seen = s.Take();
        ASSERT_FALSE(seen.empty()) << SDL_GetScancodeName(key);
        EXPECT_EQ(seen.front().touch.position, spot) << SDL_GetScancodeName(key);
    }
}

TEST(DesktopSession, F2TogglesTheSeatingAtOnceAndTheStoreKeepsIt) {
    // Opening: the command line's choice, else the stored one, else auto (a 640 x 480
    // window: side by side); tests and benchmarks that keep nothing open across.
    struct Open {
        const char* what;
        const char* stored;  // nullptr: nothing stored
        std::optional<SeatingChoice> given;
        bool remember;
        SeatingLayout want;
    };
    const Open opens[] = {
        {"nothing stored: auto", nullptr, std::nullopt, true, SeatingLayout::SideBySide},
        {"stored across", "across", std::nullopt, true, SeatingLayout::Across},
        {"stored auto", "auto", std::nullopt, true, SeatingLayout::SideBySide},
        {"a stored name not known: auto", "diagonal", std::nullopt, true, SeatingLayout::SideBySide},
        {"the command line over the store", "across", SeatingChoice::SideBySide, true, SeatingLayout::SideBySide},
        {"nothing kept: across", "sideBySide", std::nullopt, false, SeatingLayout::Across},
    };
    for (const Open& c : opens) {
        InputSession s([&](World& world, DesktopOptions& o) {
            if (c.stored) world.store().SetString("DesktopSeating", c.stored);
            o.seating = c.given;
            o.rememberSeating = c.remember;
        });
        ASSERT_TRUE(s.opened) << c.what;
        EXPECT_EQ(s.session.seating().layout, c.want) << c.what;
        EXPECT_EQ(s.world.store().GetString("DesktopSeating", "none"), c.stored ? c.stored : "none")
            << c.what << ": opening wrote the store";
    }

    // F2 turns the layout over in the frame it is pressed: the game's screen of that
    // frame is the new one. The choice is written and flushed.
    InputSession s([](World&, DesktopOptions& o) { o.rememberSeating = true; });
    ASSERT_TRUE(s.opened);
    s.Step();
    ASSERT_EQ(s.world.input().screenWidth, kW / 2);
    struct Press {
        int screenWidth, screenHeight;
        const char* stored;
    };
    for (const Press& p : {Press{kW, kH, "across"}, Press{kW / 2, kH * 2, "sideBySide"}}) {
        PushKey(SDL_SCANCODE_F2, true);
        PushKey(SDL_SCANCODE_F2, false);
        s.Step();
        EXPECT_EQ(s.world.input().screenWidth, p.screenWidth) << p.stored;
        EXPECT_EQ(s.world.input().screenHeight, p.screenHeight) << p.stored;
        EXPECT_EQ(s.world.store().GetString("DesktopSeating"), p.stored);
        EXPECT_FALSE(s.world.store().HasPendingChanges()) << "the choice was not flushed";
    }
    EXPECT_TRUE(s.Take().empty()) << "F2 made a touch";
}

TEST(DesktopSession, OnlyAScreenTwoPlayersShareSitsSideBySide) {
    // Side by side chosen, the menu opens whole; the battle that follows is seated
    // side by side from its first frame, and the menu after it whole again.
    InputSession s([](World&, DesktopOptions& o) {
        o.seating = SeatingChoice::SideBySide;
        o.startScene = "Menu";
    });
    ASSERT_TRUE(s.opened);
    s.Step();
    EXPECT_EQ(s.session.seating().layout, SeatingLayout::Across);
    EXPECT_EQ(s.world.input().screenWidth, kW);
    s.world.scenes().LoadScene("Empty");
    s.Step();
    s.Step();
    EXPECT_EQ(s.session.seating().layout, SeatingLayout::SideBySide);
    EXPECT_EQ(s.world.input().screenWidth, kW / 2);
    s.world.scenes().LoadScene("Menu");
    s.Step();
    s.Step();
    EXPECT_EQ(s.session.seating().layout, SeatingLayout::Across);
    EXPECT_EQ(s.world.input().screenHeight, kH);
}

TEST(DesktopInput, KeyGesturesAreForTheBattleAndMenusGetTheirOwnKeys) {
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Steps(2);
    s.Take();
    // Space: player one's tap, which no menu button takes, and a menu press.
    PushKey(SDL_SCANCODE_SPACE, true);
    s.Step();
    EXPECT_TRUE(s.world.input().navigation.submit);
    PushKey(SDL_SCANCODE_SPACE, false);
    s.Steps(3);
    auto seen = s.Take();
    ASSERT_FALSE(seen.empty());
    for (const Seen& t : seen) EXPECT_TRUE(t.touch.menuBlind) << "a key's tap could press a button";
    // An arrow steps the focus, read upright whoever presses it.
    PushKey(SDL_SCANCODE_UP, true);
    s.Step();
    EXPECT_EQ(s.world.input().navigation.moveY, 1);
    PushKey(SDL_SCANCODE_UP, false);
    s.Steps(6);
    s.Take();
    // The mouse points at buttons as a finger does.
    PushMouseButton(SDL_BUTTON_LEFT, true, 100, 400);
    s.Step();
    PushMouseButton(SDL_BUTTON_LEFT, false, 100, 400);
    s.Steps(2);
    seen = s.Take();
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.front().touch.menuBlind);
}

TEST(DesktopSession, TheHelpCardHoldsTheGameStillAndTakesNoInput) {
    InputSession s;
    ASSERT_TRUE(s.opened);
    s.Steps(2);
    s.Take();
    PushKey(SDL_SCANCODE_F1, true);
    PushKey(SDL_SCANCODE_F1, false);
    s.Step();
    ASSERT_TRUE(s.session.showHelp);
    int64_t frame = s.world.time().frameCount;
    double time = s.world.time().time;
    // Keys and clicks under the card reach nothing, and nothing steps.
    PushKey(SDL_SCANCODE_SPACE, true);
    PushKey(SDL_SCANCODE_SPACE, false);
    PushMouseButton(SDL_BUTTON_LEFT, true, 100, 400);
    PushMouseButton(SDL_BUTTON_LEFT, false, 100, 400);
    s.Steps(5);
    EXPECT_EQ(s.world.time().frameCount, frame);
    EXPECT_EQ(s.world.time().time, time);
    EXPECT_TRUE(s.Take().empty());
    // Escape closes it (and is no pause); the game goes on and keys act again.
    PushKey(SDL_SCANCODE_ESCAPE, true);
    s.Step();
    EXPECT_FALSE(s.session.showHelp);
    EXPECT_FALSE(s.world.input().navigation.back);
    s.Steps(6);
    EXPECT_GT(s.world.time().frameCount, frame);
    EXPECT_TRUE(s.Take().empty()) << "a key or click from under the card played afterwards";
    PushKey(SDL_SCANCODE_SPACE, true);
    PushKey(SDL_SCANCODE_SPACE, false);
    s.Steps(4);
    EXPECT_FALSE(s.Take().empty());
}
