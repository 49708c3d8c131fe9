/*
 * Plays the ready-up screen through simulated touches and checks what follows from them: the
 * flags, the sounds, the countdown, the camera tour and the start of the battle. Each test builds
 * its own MatchKit, which holds the world and steps it. Once both pads have been touched the
 * countdown runs, and three seconds of game time later the controller sets gameStarted, hides its
 * panel and turns itself off. The last test takes the other path, where the manager already says
 * both players are ready and the reloaded scene goes straight into the round.
 */
#include "tests/match/MatchKit.h"

#include "match/PlayerColors.h"

#include <string>

namespace td::test {

TEST(ReadyUpController, PanelMusicAndFlashingPadsBeforeAnyoneIsReady) {
    MatchKit k;
    k.Step(2);
    EXPECT_TRUE(k.Active("Ready Up Panel"));
    EXPECT_TRUE(k.Active("Free Cam Rig"));
    EXPECT_FALSE(k.Active("P1 HUD"));
    EXPECT_FALSE(k.Active("P2 HUD"));
    EXPECT_EQ(k.Posts("Play_ReadyUpScreen"), 1);
    EXPECT_FALSE(k.movement(1).enabled());
    // Each pad's opacity swings between 0 and 1 once a second; the colour stays.
    Image& pad = *k.ready().p1RightThumb;
    Color start = pad.color;
    // The extremes start at the wrong ends on purpose, low at 1 and high at 0, so a pad whose
    // opacity stood still would fail at least one of the two checks below.
    float low = 1, high = 0;
    for (int i = 0; i < 60; ++i) {
        k.Step();
        low = std::min(low, pad.color.a);
        high = std::max(high, pad.color.a);
        EXPECT_EQ(pad.color.r, start.r);
    }
    EXPECT_LT(low, 0.05f);
    EXPECT_GT(high, 0.95f);
}

TEST(ReadyUpController, ReadyFlagsStickAndEachPadSoundsOnce) {
    MatchKit k;
    k.Step();
    ReadyUpController& ready = k.ready();
    k.Tap("P1 Pad Ready");
    EXPECT_TRUE(ready.isTouchInBottomRight);
    EXPECT_FALSE(ready.isTouchInTopRight);
    EXPECT_EQ(k.Posts("ThumbsDown_1x"), 1);
    // Solid, in the colour the first player wears everywhere.
    EXPECT_EQ(ready.p1RightThumb->color, PlayerColors::OnScreen(k.world, 1));
    // Lifting the thumb does not undo it; touching it again sounds nothing.
    k.StepGame(2);
    k.Tap("P1 Pad Ready");
    EXPECT_TRUE(ready.isTouchInBottomRight);
    EXPECT_EQ(k.Posts("ThumbsDown_1x"), 1);
    EXPECT_FALSE(ready.countdownStarted);
    // Two game seconds have passed with one player ready, and the count still stands at its full
    // 3: waiting for the second thumb uses up none of it.
    EXPECT_EQ(ready.countdownDuration, 3);

    k.Tap("P2 Pad Ready");
    EXPECT_TRUE(ready.isTouchInTopRight);
    EXPECT_EQ(k.Posts("ThumbsDown_2x"), 1);
    EXPECT_EQ(ready.p2RightThumb->color, PlayerColors::OnScreen(k.world, 2));
    EXPECT_TRUE(ready.countdownStarted);
}

TEST(ReadyUpController, BothPadsInTheFirstFrameStillCountDownInFull) {
    MatchKit k;
    int a = k.nextId++, b = k.nextId++;
    // Both touches go down before a single step, so the controller meets them in the same frame
    // and plays the two-thumb sound alone, without the one-thumb sound first. The ids come from
    // the kit's counter, which keeps the two touches apart.
    k.world.touches().Down(a, k.CentreOf(k.Object("P1 Pad Ready")));
    k.world.touches().Down(b, k.CentreOf(k.Object("P2 Pad Ready")));
    k.Step();
    EXPECT_EQ(k.Posts("ThumbsDown_2x"), 1);
    EXPECT_EQ(k.Posts("ThumbsDown_1x"), 0);
    EXPECT_FALSE(k.ready().gameStarted);
    EXPECT_TRUE(k.Active("Tour Camera 1"));
    // 2.9 s and then 0.15 s make 3.05 s, which brackets the three-second countdown: not over just
    // before, over just after.
    k.StepGame(2.9);
    EXPECT_FALSE(k.ready().gameStarted);
    k.StepGame(0.15);
    EXPECT_TRUE(k.ready().gameStarted);
    EXPECT_EQ(k.Posts("Countdown_Beep"), 3);
}

TEST(ReadyUpController, TouchesOffThePadsChangeNothing) {
    MatchKit k;
    k.Step();
    k.Tap("P1 Ready Label");
    k.Tap("P2 Ready Text");
    k.TapAt({100, 100});
    k.TapAt({540, 960});
    EXPECT_FALSE(k.ready().isTouchInBottomRight);
    EXPECT_FALSE(k.ready().isTouchInTopRight);
    EXPECT_EQ(k.ready().currentTouchCount, 0);
    EXPECT_EQ(k.Posts("ThumbsDown_1x"), 0);
}

TEST(ReadyUpController, CountdownStartsWhenTheSecondIsReadyAMinuteLater) {
    MatchKit k;
    k.Tap("P1 Pad Ready");
    k.StepGame(60);
    EXPECT_FALSE(k.ready().gameStarted);
    k.Tap("P2 Pad Ready");
    k.StepGame(2.8);
    EXPECT_FALSE(k.ready().gameStarted);
    k.StepGame(0.25);
    ReadyUpController& ready = k.ready();
    EXPECT_TRUE(ready.gameStarted);
    EXPECT_FALSE(ready.enabled());
    EXPECT_TRUE(k.Logged("Game Started"));
    EXPECT_FALSE(k.Active("Ready Up Panel"));
    EXPECT_FALSE(k.Active("Free Cam Rig"));
    EXPECT_TRUE(k.Active("P1 HUD"));
    EXPECT_TRUE(k.Active("P2 HUD"));
    EXPECT_TRUE(k.gc().startTimer);
    // This flag outlives the scene, and it is what lets later rounds skip the pads.
    EXPECT_TRUE(k.gm().readiedUp);
    EXPECT_TRUE(k.shake().enabled());
    EXPECT_EQ(k.Posts("Play_Battle_Music"), 1);
}

TEST(ReadyUpController, CountdownToursThreeCamerasWithABeepEach) {
    MatchKit k;
    k.Tap("P1 Pad Ready");
    k.Tap("P2 Pad Ready");
    EXPECT_TRUE(k.Active("Tour Camera 1"));
    EXPECT_FALSE(k.Active("Tour Camera 2"));
    EXPECT_EQ(k.Posts("Countdown_Beep"), 1);
    k.StepGame(1);
    EXPECT_FALSE(k.Active("Tour Camera 1"));
    EXPECT_TRUE(k.Active("Tour Camera 2"));
    k.StepGame(1);
    EXPECT_TRUE(k.Active("Tour Camera 3"));
    EXPECT_EQ(k.Posts("Countdown_Beep"), 3);
    // Each camera got its own trigger: "Cam" and its place in the tour.
    for (auto [name, trigger] : {std::pair{"Tour Camera 1", "Cam0"}, std::pair{"Tour Camera 2", "Cam1"}, std::pair{"Tour Camera 3", "Cam2"}}) {
        auto& fired = k.Object(name).GetComponent<Animator>()->firedTriggers();
        ASSERT_EQ(fired.size(), 1u) << name;
        EXPECT_EQ(fired[0], trigger);
    }
    // The last tour camera stays up at most a second into the battle; then the battle camera.
    k.StepGame(1.05);
    EXPECT_TRUE(k.ready().gameStarted);
    EXPECT_FALSE(k.Active("Tour Camera 3"));
    EXPECT_TRUE(k.Active("Main Camera"));
    EXPECT_EQ(k.Posts("Countdown_Beep"), 3);
}

TEST(ReadyUpController, TheCountdownShowsThreeTwoOneOnBothHalvesInStepWithItsBeeps) {
    MatchKit k;
    ReadyUpController& ready = k.ready();
    EXPECT_FALSE(k.Active("P1 Countdown"));
    EXPECT_FALSE(k.Active("P2 Countdown"));
    k.Tap("P1 Pad Ready");
    // One ready: the other's hint still asks them.
    EXPECT_TRUE(k.Active("P2 Ready Text"));
    EXPECT_FALSE(k.Active("P1 Countdown"));
    k.Tap("P2 Pad Ready");
    // Each beep comes with the next digit, on both halves; the hints have gone.
    for (const char* digit : {"3", "2", "1"}) {
        SCOPED_TRACE(digit);
        // With the digits 3, 2 and 1 this gives 1, 2 and 3 beeps, so the first beep comes with the
        // 3 and none is left for the start itself.
        EXPECT_EQ(k.Posts("Countdown_Beep"), 4 - std::stoi(digit));
        EXPECT_EQ(ready.countdownTextP1->text, digit);
        EXPECT_EQ(ready.countdownTextP2->text, digit);
        EXPECT_TRUE(k.Active("P1 Countdown"));
        EXPECT_TRUE(k.Active("P2 Countdown"));
        EXPECT_FALSE(k.Active("P1 Ready Text"));
        EXPECT_FALSE(k.Active("P2 Ready Text"));
        // The names stay, and their words never change.
        EXPECT_EQ(ready.player1Label->text, "PLAYER 1");
        EXPECT_EQ(ready.player1Text->text, "Touch your pad when ready");
        k.StepGame(1);
    }
    EXPECT_TRUE(ready.gameStarted);
    EXPECT_FALSE(k.Active("Ready Up Panel"));
}

TEST(ReadyUpController, StoppingTheTourShowsTheBattleCameraAndTheBattleStillStarts) {
    MatchKit k;
    k.Tap("P1 Pad Ready");
    k.Tap("P2 Pad Ready");
    // At 1.2 s the tour has moved on to its second camera, so the stop comes in the middle of it.
    k.StepGame(1.2);
    k.ready().StopCameraChange();
    EXPECT_FALSE(k.Active("Tour Camera 1"));
    EXPECT_FALSE(k.Active("Tour Camera 2"));
    EXPECT_FALSE(k.Active("Tour Camera 3"));
    EXPECT_TRUE(k.Active("Main Camera"));
    int beeps = k.Posts("Countdown_Beep");
    // 1.2 + 2 = 3.2 s is past the countdown. The remaining beeps belong to the tour and stay
    // silent, while the start of the battle does not depend on it.
    k.StepGame(2);
    EXPECT_EQ(k.Posts("Countdown_Beep"), beeps);
    EXPECT_TRUE(k.ready().gameStarted);
}

TEST(ReadyUpController, LaterRoundsStartAtOnce) {
    MatchKit k;
    // The manager keeps these values across the load, so the rebuilt scene finds both players
    // ready and opens round 2 without a touch. They have to be set before the load, because the
    // new scene starts from them.
    k.gm().roundCount = 2;
    k.gm().readiedUp = true;
    k.world.scenes().LoadScene("BattleScene");
    k.Step(2);
    EXPECT_TRUE(k.ready().gameStarted);
    EXPECT_FALSE(k.Active("Ready Up Panel"));
    EXPECT_TRUE(k.Active("P1 HUD"));
    EXPECT_TRUE(k.gc().startTimer);
    EXPECT_EQ(k.wc().playerOneText->text, "Round 2");
    EXPECT_TRUE(k.Logged("Game Started"));
}

}  // namespace td::test
