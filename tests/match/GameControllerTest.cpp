/*
 * Plays battles in a headless world and checks how the controller runs the round clock, scores
 * time-outs and knock-outs, places extra boxes, swaps floors and skies, handles the modal and
 * leaves the scene. Tests that need a world build their own kit, so points, flags and log entries
 * never leak from one to the next. A state is reached either by playing up to it or by writing
 * public fields directly; stepped frames then let the controller react. Settings on the game
 * manager outlive a scene load, while the controller is looked up afresh on each call because a
 * load replaces it.
 */
#include "tests/match/MatchKit.h"

#include "battle/VFXController.h"

#include <string>
#include <vector>

namespace td::test {

namespace {
std::string Clock1(MatchKit& k) { return k.gc().timer1->text; }
std::string Clock2(MatchKit& k) { return k.gc().timer2->text; }
}  // namespace

TEST(GameController, ClockShowsDashUntilReadyThenCountsWholeSeconds) {
    MatchKit k;
    k.Step(5);
    EXPECT_EQ(Clock1(k), "-");
    EXPECT_EQ(Clock2(k), "-");

    k.Tap("P1 Pad Ready");
    k.Tap("P2 Pad Ready");
    k.StepGame(ReadyUpController::kCountdownSeconds);
    ASSERT_TRUE(k.gc().startTimer);
    EXPECT_EQ(Clock1(k), "60");
    EXPECT_EQ(Clock2(k), "60");
    // 59.6 rounds to 60, 59.4 to 59.
    k.StepGame(0.4);
    EXPECT_EQ(Clock1(k), "60");
    k.StepGame(0.2);
    EXPECT_EQ(Clock1(k), "59");
    EXPECT_EQ(Clock2(k), "59");
}

TEST(GameController, ClockStopsAtZeroAndShowsDashAgain) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    // Starting at half a second spares the test a full minute of frames. The 0.45 s step is 27
    // frames of 1/60 s and leaves 0.05; the next 0.1 s is 6 frames and crosses zero.
    k.gc().currentTime = 0.5f;
    k.StepGame(0.45);
    EXPECT_EQ(Clock1(k), "0");  // 0.05 left rounds down
    k.StepGame(0.1);
    EXPECT_FALSE(k.gc().startTimer);
    EXPECT_TRUE(k.gc().timerHasReachedZero);
    // Half a second minus 0.55 s would be -0.05, so an exact 0 shows that the clock is clamped
    // when it runs out.
    EXPECT_EQ(k.gc().currentTime, 0);
    k.Step();
    EXPECT_EQ(Clock1(k), "-");
    EXPECT_EQ(Clock2(k), "-");
}

TEST(GameController, ClockFormatRoundsHalfUpAndNeverShowsMinusZero) {
    EXPECT_EQ(GameController::FormatClock(60), "60");
    EXPECT_EQ(GameController::FormatClock(59.5f), "60");
    EXPECT_EQ(GameController::FormatClock(59.49f), "59");
    EXPECT_EQ(GameController::FormatClock(0.4f), "0");
    // Printing -0.01 with no decimals would normally give "-0", because rounding keeps the sign.
    EXPECT_EQ(GameController::FormatClock(-0.01f), "0");
}

TEST(GameController, SuddenDeathClockShowsDashThroughout) {
    MatchKit k;
    k.gm().isSuddenDeath = true;
    // These fields are set before the load so that the new scene starts in sudden death with the
    // ready-up already done; no pads are tapped here.
    k.gm().readiedUp = true;
    k.gm().roundCount = 5;
    k.world.scenes().LoadScene("BattleScene");
    k.Step();
    k.OpenRound();
    EXPECT_TRUE(k.gc().startTimer);
    k.StepGame(5);
    EXPECT_EQ(Clock1(k), "-");
    // startTimer is true, yet five seconds of game time take nothing off: sudden death holds the
    // time itself, not just the text.
    EXPECT_EQ(k.gc().currentTime, 60);
}

TEST(GameController, ComputerBattleClockNeverCountsDown) {
    MatchKit k;
    k.gm().isAIMode = true;
    // The flag is forced on to show that AI mode alone holds the clock. Unlike sudden death, it
    // goes on showing the number instead of a dash.
    k.gc().startTimer = true;
    k.StepGame(10);
    EXPECT_EQ(k.gc().currentTime, 60);
    EXPECT_EQ(Clock1(k), "60");
}

// The time-out decision: a point only when one player is at or below a tenth of
// full health and the other above; otherwise a draw. roundCount grows either way.
TEST(GameController, TimeOutDecisionTable) {
    // Full health is 30, so the limit is 3.0 and counts as low. In the first row P1 at 3.0 is low
    // and P2 at 3.5 is not, so P2 gains one point; in the last row 3.0 and 1.0 are both low and
    // nobody gains.
    struct Row {
        float p1, p2;
        int p1Gain, p2Gain;
        const char* card;
    } rows[] = {
        {3.0f, 3.5f, 0, 1, WinnerController::kP2ScoresText},   // P1 exactly 10 %
        {20, 2.9f, 1, 0, WinnerController::kP1ScoresText},     // P2 below 10 %
        {30, 30, 0, 0, WinnerController::kDrawText},           // both above
        {3.1f, 25, 0, 0, WinnerController::kDrawText},         // just above 10 %
        {3.0f, 1.0f, 0, 0, WinnerController::kDrawText},       // both low: a draw, not a stall
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "P1 " << row.p1 << ", P2 " << row.p2);
        // Each row needs a fresh kit, as points, round count and win flags from the row before
        // would change the outcome.
        MatchKit k;
        k.ReadyUpAndOpenRound();
        k.health(1).currentHealth = row.p1;
        k.health(2).currentHealth = row.p2;
        // Less than one frame of 1/60 s, so the clock runs out in the first of the three steps.
        k.gc().currentTime = 0.01f;
        k.Step(3);
        EXPECT_TRUE(k.gc().isWinChecked);
        EXPECT_EQ(k.gm().p1Points, row.p1Gain);
        EXPECT_EQ(k.gm().p2Points, row.p2Gain);
        EXPECT_EQ(k.gm().roundCount, 2);
        // The card has to be read before FinishRound, which loads a new scene with its own texts.
        EXPECT_EQ(k.wc().playerOneText->text, row.card);
        // The round ends: the next one is loaded after the cards.
        int loads = k.world.scenes().loadCount();
        k.FinishRound();
        EXPECT_EQ(k.world.scenes().loadCount(), loads + 1);
        EXPECT_EQ(k.world.scenes().ActiveSceneName(), "BattleScene");
    }
}

TEST(GameController, TimeOutAfterADecidedRoundAddsNoSecondOutcome) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    // Marks the round as already won by P1. With health at 2 against 30 the time-out would
    // otherwise give P2 a point, so the zero below and the unchanged round card both depend on
    // this flag.
    k.wc().player1Win = true;
    k.health(1).currentHealth = 2;
    k.health(2).currentHealth = 30;
    k.gc().PlayerWinCheck();
    EXPECT_EQ(k.gm().p2Points, 0);
    EXPECT_EQ(k.wc().playerOneText->text, "Round 1");
}

TEST(GameController, KnockOutInTwoPlayerBattleIsWorthTwo) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    k.KnockOut(2);
    // Two points for a knock-out, against one for a time-out win.
    EXPECT_EQ(k.gm().p1Points, 2);
    EXPECT_EQ(k.gm().p2Points, 0);
    EXPECT_EQ(k.gm().roundCount, 2);
    EXPECT_TRUE(k.wc().player1Win);
    // The clock must stop with the knock-out, or it could run out later and trigger a time-out
    // decision on a finished round.
    EXPECT_FALSE(k.gc().startTimer);
    EXPECT_EQ(k.wc().playerOneText->text, WinnerController::kP1ScoresText);
    EXPECT_EQ(k.wc().playerTwoText->text, WinnerController::kP1ScoresText);
}

TEST(GameController, ExtraBoxRowsByRound) {
    struct Row {
        int round;
        bool suddenDeath, ai;
        // Expected number of boxes: none in round 1, 10 in a normal later round, and 18 in sudden
        // death or in round 3 against the computer. Round 4 between two players stays at 10.
        size_t boxes;
    } rows[] = {{1, false, false, 0}, {2, false, false, 10}, {4, false, false, 10},
                {3, true, false, 18}, {2, false, true, 10},  {3, false, true, 18}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "round " << row.round << (row.suddenDeath ? " sudden death" : "") << (row.ai ? " AI" : ""));
        MatchKit k;
        k.gm().roundCount = row.round;
        k.gm().isSuddenDeath = row.suddenDeath;
        k.gm().readiedUp = true;
        // The AI rows differ by the scene they load; isAIMode is not touched here.
        k.world.scenes().LoadScene(row.ai ? "AIBattleScene" : "BattleScene");
        k.Step(2);
        auto& boxes = k.gc().boxes;
        ASSERT_EQ(boxes.size(), row.boxes);
        for (auto& box : boxes) {
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->activeInHierarchy());
            // Boxes on the far side face the other way.
            float yaw = box->transform.eulerAngles().y;
            // Depth decides the facing: a box beyond z = 1 is turned by 180 degrees, a nearer one
            // keeps a yaw of 0.
            EXPECT_NEAR(yaw, box->transform.position().z > 1 ? 180.0f : 0.0f, 0.01f);
        }
        // Each spot that got a box is hidden; the third row never fills.
        for (auto& spot : k.gc().backrowsThird) EXPECT_TRUE(spot->activeSelf());
        k.gc().ClearBoxes();
        for (auto& box : boxes) EXPECT_FALSE(box->activeSelf());
        // ClearBoxes hides the boxes but keeps them in the list. As boxes refers to the
        // controller's own vector, an emptied list would let the loop above pass without checking
        // a thing, and this line catches that.
        EXPECT_EQ(boxes.size(), row.boxes);
    }
}

TEST(GameController, FloorsByNameExactlyOneOrNone) {
    MatchKit k;
    GameController& gc = k.gc();
    // Holds the addresses of the controller's fields, so the comparison below asks whether it is
    // the same field, not whether two objects are alike.
    const std::vector<std::pair<std::string, Ref<GameObject>*>> floors = {
        {"Classic", &gc.platform_Standard}, {"Ice", &gc.platform_Ice},     {"Candy", &gc.platform_Candy},
        {"Fire", &gc.platform_Fire},        {"Water", &gc.platform_Water}, {"Sand", &gc.platform_Sand},
        {"Grass", &gc.platform_Grass}};
    for (auto& [name, chosen] : floors) {
        gc.SetPlatform(name);
        for (auto& [other, floor] : floors) EXPECT_EQ((*floor)->activeSelf(), floor == chosen) << name << " / " << other;
    }
    // Names must match exactly, capitals included. Grass is still on from the loop above, so
    // "classic" has to switch it off rather than merely switch nothing on.
    for (const char* unknown : {"classic", "", "Lava"}) {
        gc.SetPlatform(unknown);
        for (auto& [other, floor] : floors) EXPECT_FALSE((*floor)->activeSelf()) << unknown << " / " << other;
    }
}

TEST(GameController, BackdropsByNameAndUnknownKeepsTheCurrentOne) {
    MatchKit k;
    GameController& gc = k.gc();
    const std::vector<std::pair<std::string, MaterialPtr>> skies = {
        {"Cosmos", gc.skybox_Standard}, {"Glacier", gc.skybox_Ice},  {"Lolli-Land", gc.skybox_Candy},
        {"Volcanic", gc.skybox_Fire},   {"Ocean", gc.skybox_Water},  {"Desert", gc.skybox_Sand},
        {"Grassy Gnoles", gc.skybox_Grass}};
    for (auto& [name, sky] : skies) {
        gc.SetSkybox(name);
        EXPECT_EQ(k.world.renderSettings().skybox, sky) << name;
    }
    // The ambient light follows the backdrop.
    gc.SetSkybox("Cosmos");
    Color cosmos = k.world.renderSettings().ambient;
    gc.SetSkybox("Desert");
    EXPECT_NE(k.world.renderSettings().ambient, cosmos);
    // SetPlatform clears the floors for a name it does not know, whereas SetSkybox leaves the
    // backdrop set before.
    gc.SetSkybox("desert");
    EXPECT_EQ(k.world.renderSettings().skybox, gc.skybox_Sand);
}

TEST(GameController, ModalClosesOnlyOnANewTouchAfterTapWait) {
    MatchKit k;
    GameController& gc = k.gc();
    // The test supplies its own canvas, panel and camera, and hooks them into the controller
    // before opening the modal.
    auto& canvas = k.world.CreateObject("Modal Canvas");
    auto& panel = k.world.CreateObject("Modal Panel");
    auto& boxCam = k.world.CreateObject("Box Camera");
    gc.modalCanvas = &canvas;
    gc.boxModal = &panel;
    gc.boxCamera = &boxCam;
    gc.ShowBoomBoxModal();
    ASSERT_TRUE(canvas.activeSelf());
    EXPECT_FALSE(gc.mainCam->activeSelf());

    // A touch held from the start, and a tap before tapWait: the modal stays.
    k.world.touches().Down(90, {500, 500});
    // Finger 90 stays clear of the ids the kit hands out to its taps, which count up from 1, so
    // the later tap is a separate touch.
    k.StepGame(1);
    k.TapAt({500, 900});
    k.StepGame(gc.tapWait);
    // The wait is over, but the held finger went down before it ended, so it does not count as a
    // new touch. Lifting it does not close the modal either.
    EXPECT_TRUE(gc.canCloseModal);
    EXPECT_TRUE(canvas.activeSelf());
    k.world.touches().Up(90, {500, 500});
    k.Step(2);
    EXPECT_TRUE(canvas.activeSelf());

    k.TapAt({500, 900});
    EXPECT_FALSE(canvas.activeSelf());
    EXPECT_FALSE(panel.activeSelf());
    // The battle camera was switched off when the modal opened and has to come back with the
    // closing tap, or the battle would stay unseen.
    EXPECT_TRUE(gc.mainCam->activeSelf());
    EXPECT_TRUE(gc.modalClosed);
    float openFor = gc.tapTimer;
    EXPECT_GE(openFor, gc.tapWait);
    // tapTimer is never reset: a second modal in this scene closes at once.
    gc.ShowBoomBoxModal();
    k.Step();
    EXPECT_TRUE(gc.canCloseModal);
}

TEST(GameController, PlayAgainLeadsToPlayMenuAfterHalfASecondAndResetsTheMatch) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    k.gm().p1Points = 2;
    // A slowed game must not follow the players into the menu: the button restores the scale at
    // once, before the delayed load.
    k.world.time().timeScale = 0.5f;
    k.gc().PlayAgainButton();
    EXPECT_EQ(k.world.time().timeScale, 1);
    EXPECT_EQ(k.Posts("Play_Primary_Button"), 1);
    EXPECT_EQ(k.Posts("Play_Back_Button"), 1);
    // The delay is measured in real time: 0.45 s is still short of the half second, and 0.55 s is
    // past it.
    k.StepReal(0.45);
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "BattleScene");
    k.StepReal(0.1);
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "Play Menu");
    EXPECT_EQ(k.gm().p1Points, 0);
    EXPECT_EQ(k.gm().roundCount, 1);
    EXPECT_FALSE(k.gm().readiedUp);
}

TEST(GameController, MainMenuAndQuitButtons) {
    MatchKit k;
    k.gc().LoadLobby();
    k.Step();
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "MainMenu");
    // The first kit now shows the main menu, where gc() would find no controller and abort, so
    // quitting gets a kit of its own.
    MatchKit q;
    q.gc().QuitGame();
    EXPECT_TRUE(q.world.app().quitRequested());
}

TEST(GameController, StartSetsTimeScaleAndClearsThePause) {
    MatchKit k;
    // Leftovers of an interrupted round, set before the reload so that the new controller has
    // something to undo.
    k.gm().isPaused = true;
    k.world.time().timeScale = 0.5f;
    k.world.scenes().LoadScene("BattleScene");
    k.Step(2);
    EXPECT_EQ(k.world.time().timeScale, 1);
    EXPECT_FALSE(k.gm().isPaused);
    // The controller must be linked to the players of the scene just loaded; references kept from
    // the previous one would point at objects that are gone.
    EXPECT_EQ(k.gc().player1Movement.get(), &k.movement(1));
    EXPECT_EQ(k.gc().player2Movement.get(), &k.movement(2));
    EXPECT_EQ(k.gc().winnerController.get(), &k.wc());
    EXPECT_EQ(k.world.log().Count(LogLevel::Error), 0);
}

}  // namespace td::test
