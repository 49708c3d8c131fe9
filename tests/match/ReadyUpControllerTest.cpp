#include "tests/match/MatchKit.h"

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
    EXPECT_EQ(ready.p1RightThumb->color, Color(1, 0, 0, 1));
    // Lifting the thumb does not undo it; touching it again sounds nothing.
    k.StepGame(2);
    k.Tap("P1 Pad Ready");
    EXPECT_TRUE(ready.isTouchInBottomRight);
    EXPECT_EQ(k.Posts("ThumbsDown_1x"), 1);
    EXPECT_FALSE(ready.countdownStarted);
    EXPECT_EQ(ready.countdownDuration, 3);

    k.Tap("P2 Pad Ready");
    EXPECT_TRUE(ready.isTouchInTopRight);
    EXPECT_EQ(k.Posts("ThumbsDown_2x"), 1);
    EXPECT_EQ(ready.p2RightThumb->color, Color(0, 0, 1, 1));
    EXPECT_TRUE(ready.countdownStarted);
}

TEST(ReadyUpController, BothPadsInTheFirstFrameStillCountDownInFull) {
    MatchKit k;
    int a = k.nextId++, b = k.nextId++;
    k.world.touches().Down(a, k.CentreOf(k.Object("P1 Pad Ready")));
    k.world.touches().Down(b, k.CentreOf(k.Object("P2 Pad Ready")));
    k.Step();
    EXPECT_EQ(k.Posts("ThumbsDown_2x"), 1);
    EXPECT_EQ(k.Posts("ThumbsDown_1x"), 0);
    EXPECT_FALSE(k.ready().gameStarted);
    EXPECT_TRUE(k.Active("Tour Camera 1"));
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

TEST(ReadyUpController, StoppingTheTourShowsTheBattleCameraAndTheBattleStillStarts) {
    MatchKit k;
    k.Tap("P1 Pad Ready");
    k.Tap("P2 Pad Ready");
    k.StepGame(1.2);
    k.ready().StopCameraChange();
    EXPECT_FALSE(k.Active("Tour Camera 1"));
    EXPECT_FALSE(k.Active("Tour Camera 2"));
    EXPECT_FALSE(k.Active("Tour Camera 3"));
    EXPECT_TRUE(k.Active("Main Camera"));
    int beeps = k.Posts("Countdown_Beep");
    k.StepGame(2);
    EXPECT_EQ(k.Posts("Countdown_Beep"), beeps);
    EXPECT_TRUE(k.ready().gameStarted);
}

TEST(ReadyUpController, LaterRoundsStartAtOnce) {
    MatchKit k;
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
