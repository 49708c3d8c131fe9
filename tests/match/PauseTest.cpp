// Shake to pause, pause on focus loss, the pause screen's pads and free camera.
#include "tests/match/MatchKit.h"

#include "match/PlayerColors.h"

namespace td::test {

namespace {
const Vec3 kFlat{0, 0, -1};

// One frame with the device jolted, then flat again.
void Shake(MatchKit& k) {
    k.world.input().acceleration = {1.6f, 0.3f, -1};
    k.Step();
    k.world.input().acceleration = kFlat;
    k.Step();
}

void ExpectPaused(MatchKit& k, bool paused) {
    EXPECT_EQ(k.gm().isPaused, paused);
    EXPECT_EQ(k.Active("Pause Panel"), paused);
    EXPECT_EQ(k.Active("Free Cam Rig"), paused);
    EXPECT_EQ(k.Active("Main Camera"), !paused);
    EXPECT_EQ(k.Active("P1 HUD"), !paused);
    EXPECT_EQ(k.Active("P2 HUD"), !paused);
    EXPECT_EQ(k.gc().startTimer, !paused);
    for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(k.movement(p).canMove, !paused) << "player " << p;
        EXPECT_EQ(k.movement(p).canShoot, !paused) << "player " << p;
    }
}
}  // namespace

TEST(ShakeDetection, ShakeDuringTheRoundPausesEverything) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    float clock = k.gc().currentTime;
    Shake(k);
    ExpectPaused(k, true);
    // Time runs on in a pause, but the clock stands still.
    k.StepGame(2);
    EXPECT_NEAR(k.gc().currentTime, clock, 0.05f);
    EXPECT_EQ(k.world.time().timeScale, 1);
}

TEST(ShakeDetection, SmallMovesDoNotPause) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    // A squared change of exactly the threshold is not a shake.
    k.world.input().acceleration = kFlat + Vec3(std::sqrt(2.0f) - 1e-4f, 0, 0);
    k.Step();
    k.world.input().acceleration = kFlat;
    k.Step();
    EXPECT_FALSE(k.gm().isPaused);
}

TEST(ShakeDetection, NoPauseDuringCardsReadyUpOrCelebration) {
    MatchKit k;
    Shake(k);  // ready-up: the detector is not even enabled
    EXPECT_FALSE(k.gm().isPaused);
    k.Tap("P1 Pad Ready");
    k.Tap("P2 Pad Ready");
    k.StepGame(3.1);
    Shake(k);  // the round card is showing
    EXPECT_FALSE(k.gm().isPaused);
    k.OpenRound();
    k.KnockOut(2);
    k.StepReal(1);
    Shake(k);  // the result card
    EXPECT_FALSE(k.gm().isPaused);
}

TEST(ShakeDetection, ShakeCooldownAfterAQuickResume) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    Shake(k);
    ASSERT_TRUE(k.gm().isPaused);
    k.Tap("P1 Pad Resume");
    k.Tap("P2 Pad Resume");
    k.StepReal(0.55);
    ExpectPaused(k, false);
    // Less than 1.5 s of game time since the last pause: nothing.
    Shake(k);
    EXPECT_FALSE(k.gm().isPaused);
    k.StepGame(1.0);
    Shake(k);
    EXPECT_TRUE(k.gm().isPaused);
}

TEST(FreeCamController, ResumeNeedsBothPadsAndWaitsHalfASecond) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    Shake(k);
    FreeCamController& pause = k.freeCam();
    k.Step();
    int sounds = k.Posts("ThumbsDown_1x");
    EXPECT_EQ(pause.player1Text->text, "-Pause-");
    EXPECT_EQ(pause.player2Text->text, "-Pause-");

    // The second player first: their label clears and the pad takes their colour; no resume.
    k.Tap("P2 Pad Resume");
    EXPECT_TRUE(pause.isPlayerTwoTouching);
    EXPECT_EQ(pause.player2Text->text, "");
    EXPECT_EQ(pause.player1Text->text, "-Pause-");
    EXPECT_EQ(pause.p2LeftThumb->color, PlayerColors::OnScreen(k.world, 2));
    EXPECT_EQ(pause.p1LeftThumb->color, Color::White());
    EXPECT_EQ(k.Posts("ThumbsDown_1x"), sounds + 1);
    k.StepReal(2);
    k.Tap("P2 Pad Resume");
    EXPECT_EQ(k.Posts("ThumbsDown_1x"), sounds + 1);
    EXPECT_TRUE(k.gm().isPaused);

    // The first player's touch resumes: panel off and battle camera back at once...
    int id = k.nextId++;
    k.world.touches().Down(id, k.CentreOf(k.Object("P1 Pad Resume")));
    k.Step();
    EXPECT_EQ(k.Posts("ThumbsDown_1x"), sounds + 2);
    EXPECT_FALSE(k.Active("Pause Panel"));
    EXPECT_TRUE(k.Active("Main Camera"));
    EXPECT_FALSE(pause.isPlayerOneTouching);
    EXPECT_TRUE(k.gm().isPaused);
    // ...controls, panels and clock half a second later.
    k.StepReal(0.45);
    EXPECT_TRUE(k.gm().isPaused);
    k.StepReal(0.1);
    k.world.touches().Up(id, k.CentreOf(k.Object("P1 Pad Resume")));
    k.Step();
    ExpectPaused(k, false);
}

TEST(FreeCamController, AfterAResumeTheHudShowsTheStateAsItIs) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    UIController& hud = *k.Object("P1 HUD").GetComponent<UIController>();
    // A hit starts the damage flash and the trailing bar; the pause hides both halfway.
    k.health(1).TakeDamage(8, "Light");
    k.Step(10);
    ASSERT_TRUE(hud.healthFlasher->activeSelf());
    hud.Run(hud.BulletFlash());
    Shake(k);
    ASSERT_TRUE(k.gm().isPaused);
    // Hit again while hidden: the bar follows, no flash can run.
    k.health(1).TakeDamage(4, "Light");
    k.StepReal(1.5);
    k.Tap("P1 Pad Resume");
    k.Tap("P2 Pad Resume");
    k.StepReal(0.6);
    ASSERT_FALSE(k.gm().isPaused);
    ASSERT_TRUE(k.Active("P1 HUD"));
    k.StepReal(1.5);
    EXPECT_FALSE(hud.healthFlasher->activeSelf()) << "the damage flash never went out";
    EXPECT_FALSE(hud.bulletFlasher->activeSelf());
    EXPECT_FLOAT_EQ(hud.healthSlider->value(), k.health(1).currentHealth);
    EXPECT_FLOAT_EQ(hud.damageIndicator->value(), k.health(1).currentHealth);
}

TEST(FreeCamController, DragTurnsTheRigAndPinchZoomsWithinLimits) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    Shake(k);
    k.Step();
    FreeCamController& pause = k.freeCam();
    GameObject& rig = k.Object("Free Cam Rig");

    int a = k.nextId++;
    k.world.touches().Down(a, {300, 1000});
    k.Step();
    EXPECT_FALSE(pause.freeCamAnimator->enabled());
    Quat before = rig.transform.rotation();
    k.world.touches().Move(a, {340, 1000});
    k.Step();
    float turned = glm::degrees(glm::angle(rig.transform.rotation() * glm::inverse(before)));
    EXPECT_NEAR(turned, 40 * pause.rotationSensitivity, 0.01f);
    k.world.touches().Up(a, {340, 1000});
    k.Step();
    EXPECT_TRUE(pause.freeCamAnimator->enabled());

    // Fingers moving apart narrow the view, down to 15 degrees and no further.
    Camera& cam = *pause.freeCam;
    float fov = cam.fieldOfView;
    int b = k.nextId++, c = k.nextId++;
    k.world.touches().Down(b, {500, 900});
    k.world.touches().Down(c, {560, 900});
    k.Step();
    k.world.touches().Move(b, {480, 900});
    k.world.touches().Move(c, {580, 900});
    k.Step();
    EXPECT_NEAR(cam.fieldOfView, fov - 40 * pause.zoomSpeed, 0.01f);
    for (int i = 0; i < 40; ++i) {
        k.world.touches().Move(b, {470.0f - 10 * i, 900});
        k.world.touches().Move(c, {590.0f + 10 * i, 900});
        k.Step();
    }
    EXPECT_EQ(cam.fieldOfView, pause.minFOV);
    // Pinching together widens it again, up to 90.
    for (int i = 0; i < 60; ++i) {
        k.world.touches().Move(b, {80.0f + 7 * i, 900});
        k.world.touches().Move(c, {980.0f - 7 * i, 900});
        k.Step();
    }
    EXPECT_EQ(cam.fieldOfView, pause.maxFOV);
}

TEST(ApplicationFocus, LosingFocusPausesOnlyWhileARoundIsFought) {
    MatchKit k;
    k.Step();
    k.world.NotifyApplicationFocus(false);
    k.Step();
    EXPECT_FALSE(k.Active("Pause Panel"));  // ready-up: nothing to pause

    k.ReadyUpAndOpenRound();
    k.world.NotifyApplicationFocus(false);
    k.Step();
    ExpectPaused(k, true);
    k.world.NotifyApplicationFocus(true);
    k.Tap("P1 Pad Resume");
    k.Tap("P2 Pad Resume");
    k.StepReal(0.55);
    ExpectPaused(k, false);
    // The link stays: a later loss of focus pauses again.
    k.world.NotifyApplicationPause(true);
    k.world.NotifyApplicationPause(false);
    k.world.NotifyApplicationFocus(false);
    k.Step();
    EXPECT_TRUE(k.gm().isPaused);
}

TEST(ApplicationFocus, ComputerBattleResumesWithTheFirstPadAndKeepsItsClockStopped) {
    MatchKit k("AIBattleScene");
    k.StepReal(3.05);
    k.StepGame(0.6);
    ASSERT_TRUE(k.movement(1).enabled());
    EXPECT_FALSE(k.shake().enabled());
    k.world.NotifyApplicationFocus(false);
    k.Step();
    EXPECT_TRUE(k.gm().isPaused);
    EXPECT_TRUE(k.Active("Pause Panel"));
    EXPECT_FALSE(k.movement(1).canShoot);
    k.Tap("P1 Pad Resume");
    k.StepReal(0.55);
    EXPECT_FALSE(k.gm().isPaused);
    EXPECT_FALSE(k.Active("Free Cam Rig"));
    EXPECT_TRUE(k.movement(1).canMove);
    EXPECT_FALSE(k.gc().startTimer);
}

TEST(FreeCamController, AKnockOutDuringThePauseKeepsTheClockStopped) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    Shake(k);
    // A shot that was already flying ends the round while the players are frozen.
    k.KnockOut(1);
    k.Tap("P1 Pad Resume");
    k.Tap("P2 Pad Resume");
    k.StepReal(0.55);
    EXPECT_FALSE(k.gm().isPaused);
    EXPECT_FALSE(k.gc().startTimer);
    EXPECT_EQ(k.gm().p2Points, 2);
    EXPECT_EQ(k.gm().roundCount, 2);
}

}  // namespace td::test

namespace td::test {

TEST(ApplicationFocus, ThePauseKeyPausesEveryBattleButOnlyWhileARoundIsFought) {
    struct Case {
        const char* scene;
        bool twoPlayers;
    };
    for (const Case& c : {Case{"BattleScene", true}, Case{"AIBattleScene", false}}) {
        SCOPED_TRACE(c.scene);
        MatchKit k(c.scene);
        k.Step();
        // Ready-up or the level card: nothing to pause yet.
        k.world.touches().Back();
        k.Step();
        EXPECT_FALSE(k.gm().isPaused);
        if (c.twoPlayers) {
            k.ReadyUpAndOpenRound();
        } else {
            k.StepReal(3.05);
            k.StepGame(0.6);
        }
        ASSERT_TRUE(k.movement(1).enabled());
        k.world.touches().Back();
        k.Step();
        EXPECT_TRUE(k.gm().isPaused);
        EXPECT_TRUE(k.Active("Pause Panel"));
        EXPECT_FALSE(k.movement(1).canShoot);
        // Pressed again while paused: still paused, nothing else happens.
        k.world.touches().Back();
        k.Step();
        EXPECT_TRUE(k.gm().isPaused);
        EXPECT_EQ(k.world.scenes().ActiveSceneName(), c.scene);
    }
}

TEST(FreeCamController, ThePausePanelLeadsBackToTheMenusAfterAskingOnce) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    k.gm().p1Points = 2;
    Shake(k);
    ASSERT_TRUE(k.gm().isPaused);
    // Asked, and told to stay: the pause goes on.
    k.Tap("P2 Pause Menu Button");
    ASSERT_TRUE(k.Active("P2 Leave Prompt"));
    k.Tap("P2 Leave Prompt No");
    EXPECT_FALSE(k.Active("P2 Leave Prompt"));
    EXPECT_TRUE(k.gm().isPaused);
    // Escape on the question stays too.
    k.Tap("P1 Pause Menu Button");
    ASSERT_TRUE(k.Active("P1 Leave Prompt"));
    k.StepReal(Button::kFreshSeconds);
    k.world.touches().Back();
    k.Step();
    EXPECT_FALSE(k.Active("P1 Leave Prompt"));
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "BattleScene");
    // Leave: the main menu, the pause over, the match given up.
    k.Tap("P1 Pause Menu Button");
    k.Tap("P1 Leave Prompt Yes");
    k.Step(2);
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "MainMenu");
    EXPECT_FALSE(k.gm().isPaused);
    EXPECT_EQ(k.gm().p1Points, 0);
    EXPECT_EQ(k.world.time().timeScale, 1);
}

}  // namespace td::test
