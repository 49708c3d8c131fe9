/*
 * Plays rounds and matches and checks what they leave behind: the cards, the bells, the points,
 * the next scene and the celebration. The usual path is to ready up, open the round, knock a
 * player out or let the clock run out, and finish the round, after which the scene is loaded again
 * or the match ends. The manager's points and round number carry on across a load. Waits are split
 * into real time for the cards and the celebration, which run on through slow motion, and game
 * time for the play itself.
 */
#include "tests/match/MatchKit.h"

#include "battle/RainbowColors.h"
#include "battle/VFXController.h"
#include "match/PlayerColors.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace td::test {

namespace {
// Plays rounds by knock-outs: `winners` lists who survives each round.
void PlayKnockOuts(MatchKit& k, std::initializer_list<int> winners) {
    bool first = true;
    for (int w : winners) {
        if (first) k.ReadyUpAndOpenRound();
        else k.OpenRound();
        first = false;
        // KnockOut takes the player who falls, so a survivor of 1 means knocking out 2. The list
        // {1, 2} therefore gives each player one win.
        k.KnockOut(w == 1 ? 2 : 1);
        k.FinishRound();
        k.Step();
    }
}
}  // namespace

TEST(WinnerController, RoundCardTextsAndTheirSlides) {
    MatchKit k;
    k.Tap("P1 Pad Ready");
    k.Tap("P2 Pad Ready");
    k.StepGame(ReadyUpController::kCountdownSeconds + 0.05);
    WinnerController& wc = k.wc();
    EXPECT_EQ(wc.playerOneText->text, "Round 1");
    EXPECT_EQ(wc.playerTwoText->text, "Round 1");
    EXPECT_EQ(wc.playerOneAnimator->currentState(), "MoveIn");
    EXPECT_EQ(wc.playerTwoAnimator->currentState(), "MoveIn");
    EXPECT_FALSE(k.movement(1).enabled());
    EXPECT_FALSE(wc.canPause);

    // The card is timed in real time and the release of the players in game time, so the two waits
    // are different calls. The bell rings as the card leaves, and the players stay locked until
    // about a second later.
    k.StepReal(1.0);
    EXPECT_EQ(wc.playerOneAnimator->currentState(), "MoveOut");
    EXPECT_EQ(k.Posts("Play_Bell_2x"), 1);
    EXPECT_FALSE(k.movement(2).enabled());
    k.StepGame(1.05);
    EXPECT_TRUE(k.movement(1).enabled());
    EXPECT_TRUE(k.movement(2).enabled());
    EXPECT_TRUE(wc.canPause);
}

// A label turned half a turn has its own bottom edge at the top of the screen.
TEST(WinnerController, SecondPlayersCardAndClockReadFromTheTopEdge) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    int w = k.world.input().screenWidth, h = k.world.input().screenHeight;
    for (const char* name : {"Round Card P1", "P1 Clock", "Round Card P2", "P2 Clock"}) {
        auto corners = k.Object(name).GetComponent<RectTransform>()->ScreenCorners(w, h);
        // The digit after the first capital P names the player: in "Round Card P2" the P is at
        // index 11 and the 2 at index 12, in "P1 Clock" the digit is at index 1.
        bool second = name[std::string_view(name).find('P') + 1] == '2';
        Vec2 centre = (corners[0] + corners[2]) * 0.5f;
        // Corner 0 is a bottom corner of the label itself and corner 2 the one opposite. Screen y
        // grows upwards, so corner 0 is the higher of the two only when the label is turned.
        EXPECT_EQ(corners[0].y > corners[2].y, second) << name;
        EXPECT_EQ(centre.y > h / 2, second) << name << " lies on its player's half";
    }
}

TEST(WinnerController, ResultCardTexts) {
    struct Row {
        int scorer;  // 0: a draw by time-out
        const char* text;
        const char* bell;
    } rows[] = {{1, "<color=#FF0000>P1</color> SCORES!", "Play_Bell_4x"},
                {2, "<color=#0005FF>P2</color> SCORES!", "Play_Bell_4x"},
                {0, "Draw", "Play_Bell_2x"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MatchKit k;
        k.ReadyUpAndOpenRound();
        // Opening the round has already rung the bell that a draw uses, so the count is compared
        // before and after.
        int bells = k.Posts(row.bell);
        if (row.scorer == 0) {
            // With 0.01 s left the clock runs out within the next two frames. Neither player has
            // been hurt, so equal health makes it a draw.
            k.gc().currentTime = 0.01f;
            k.Step(2);
        } else {
            k.KnockOut(row.scorer == 1 ? 2 : 1);
        }
        EXPECT_EQ(k.wc().playerOneText->text, row.text);
        EXPECT_EQ(k.wc().playerTwoText->text, row.text);
        EXPECT_EQ(k.Posts(row.bell), bells + 1);
        EXPECT_EQ(k.wc().playerOneAnimator->currentState(), "MoveIn");
        // The card leaves after 3 s of real time, even in the knock-out's slow motion.
        k.StepReal(3.05);
        EXPECT_EQ(k.wc().playerOneAnimator->currentState(), "MoveOut");
    }
}

TEST(WinnerController, TwoKnockOutsWinTheMatchForTheFirstPlayer) {
    MatchKit k;
    PlayKnockOuts(k, {1});
    EXPECT_EQ(k.gm().p1Points, 2);
    // One load for the first round and one for the second. The count stays at 2 when the match is
    // won, which shows that no third round was built.
    EXPECT_EQ(k.world.scenes().loadCount(), 2);
    k.OpenRound();
    EXPECT_EQ(k.wc().playerOneText->text, "Round 2");
    k.KnockOut(2);
    EXPECT_EQ(k.gm().p1Points, 4);
    k.FinishRound();
    // 4 > 2: the celebration instead of another round.
    EXPECT_EQ(k.world.scenes().loadCount(), 2);
    EXPECT_TRUE(k.Active("Winner Panel"));
    EXPECT_EQ(k.wc().playerHeader->text, "P1");
    EXPECT_EQ(k.Posts("Play_Bell_6x"), 1);
    EXPECT_EQ(MatchRecord::Instance(k.world)->winner, "P1");
}

TEST(WinnerController, TwoAllMakesTheNextRoundSuddenDeath) {
    MatchKit k;
    PlayKnockOuts(k, {1, 2});
    EXPECT_EQ(k.gm().p1Points, 2);
    EXPECT_EQ(k.gm().p2Points, 2);
    EXPECT_TRUE(k.gm().isSuddenDeath);
    // An ordinary round and sudden death use the same bell name and differ only in the object it
    // is posted on, so the posts are counted per object.
    int sfxBells = k.PostsOn("Play_Bell_2x", "SoundEffectAudioController");
    k.StepReal(1.05);
    EXPECT_EQ(k.wc().playerOneText->text, "<color=#FF0000>Sudden Death!</color>");
    EXPECT_EQ(k.wc().playerTwoText->text, "<color=#FF0000>Sudden Death!</color>");
    // The sudden-death bell comes from the round announcer.
    EXPECT_EQ(k.PostsOn("Play_Bell_2x", "Dialog Audio"), 1);
    EXPECT_EQ(k.PostsOn("Play_Bell_2x", "SoundEffectAudioController"), sfxBells);
    // Sudden death: a tenth of full health and two rows of boxes.
    EXPECT_FLOAT_EQ(k.health(1).currentHealth, 3);
    EXPECT_EQ(k.gc().boxes.size(), 18u);
}

TEST(WinnerController, TwoToOneIsANormalRound) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    k.KnockOut(2);
    k.FinishRound();
    k.Step();
    k.OpenRound();
    k.health(1).currentHealth = 2;  // P1 low at the bell: P2 scores 1
    // A time-out with unequal health gives the healthier player 1 point, half of a knock-out. That
    // makes it 2 to 1, and sudden death needs 2 all.
    k.gc().currentTime = 0.01f;
    k.Step(2);
    k.FinishRound();
    k.Step();
    EXPECT_EQ(k.gm().p1Points, 2);
    EXPECT_EQ(k.gm().p2Points, 1);
    EXPECT_FALSE(k.gm().isSuddenDeath);
    k.StepReal(0.5);
    EXPECT_EQ(k.wc().playerOneText->text, "Round 3");
}

TEST(WinnerController, DrawKeepsPointsAndTheNextCardShowsTheNextRound) {
    MatchKit k;
    k.ReadyUpAndOpenRound();
    k.gc().currentTime = 0.01f;
    k.Step(2);
    k.FinishRound();
    k.Step();
    EXPECT_EQ(k.gm().p1Points + k.gm().p2Points, 0);
    EXPECT_EQ(k.gm().roundCount, 2);
    k.StepReal(0.5);
    EXPECT_EQ(k.wc().playerOneText->text, "Round 2");
}

// Round 1's bell: RoundCardTextsAndTheirSlides.
TEST(WinnerController, BellsOpenRoundsOneToThreeOnly) {
    struct Row {
        int round;
        bool suddenDeath;
        int sfxBells, announcerBells;
    } rows[] = {{2, false, 1, 0}, {3, false, 1, 0}, {4, false, 0, 0}, {6, false, 0, 0}, {4, true, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "round " << row.round << (row.suddenDeath ? " sudden death" : ""));
        MatchKit k;
        // Setting the manager and then loading the scene reaches round 4 or 6 without playing the
        // rounds before it. The load has to come after these lines so that the new scene starts
        // from them.
        k.gm().roundCount = row.round;
        k.gm().isSuddenDeath = row.suddenDeath;
        k.gm().readiedUp = true;
        k.world.scenes().LoadScene("BattleScene");
        k.Step();
        // Forgets whatever was posted while the scene was built, so the counts below cover the
        // opening of the round alone.
        k.sound().ClearRecord();
        k.OpenRound();
        EXPECT_EQ(k.PostsOn("Play_Bell_2x", "SoundEffectAudioController"), row.sfxBells);
        EXPECT_EQ(k.PostsOn("Play_Bell_2x", "Dialog Audio"), row.announcerBells);
    }
}

TEST(WinnerController, SecondPlayersCelebrationIsTurnedForThem) {
    MatchKit k;
    k.PlayToTheEnd(2);
    WinnerController& wc = k.wc();
    EXPECT_EQ(wc.playerHeader->text, "P2");
    // In the colour the second player wears everywhere (the loadout's "Blue").
    EXPECT_EQ(wc.playerHeader->color.WithAlpha(1), PlayerColors::OnScreen(k.world, 2));
    EXPECT_EQ(k.Object("Winner Panel").GetComponent<RectTransform>()->rotation, 180);
    EXPECT_TRUE(k.Active("P2 Win Camera"));
    EXPECT_FALSE(k.Active("P1 Win Camera"));
    EXPECT_FALSE(k.Active("Main Camera"));
    EXPECT_NEAR(k.Object("P2 Win Camera").transform.eulerAngles().z, 180, 0.01f);
    EXPECT_FALSE(k.Active("Match Menu"));
    k.StepReal(1.05);
    EXPECT_TRUE(k.Active("Match Menu"));
    EXPECT_EQ(k.Object("Match Menu").GetComponent<RectTransform>()->rotation, 180);
    EXPECT_EQ(MatchRecord::Instance(k.world)->winner, "P2");
}

TEST(WinnerController, FirstPlayersCelebrationStagesTheDance) {
    MatchKit k;
    LoadOutManager::Instance(k.world)->wardanceName = "Robot";
    k.ReadyUpAndOpenRound();
    k.gm().p1Points = 2;
    // A shot in flight and a charge effect when the match is decided.
    k.movement(2).vFXController->StartCoroutine(k.movement(2).vFXController->FireBulletCoroutine(k.movement(2).vFXController->playerTwoVFX));
    k.KnockOut(2);
    // 5.45 s and then 0.1 s bracket the start of the celebration, about 5.5 s of real time after
    // the knock-out.
    k.StepReal(5.45);
    ASSERT_FALSE(k.Active("Winner Panel"));
    k.StepReal(0.1);
    WinnerController& wc = k.wc();
    EXPECT_TRUE(k.Active("Winner Panel"));
    EXPECT_EQ(k.Object("Winner Panel").GetComponent<RectTransform>()->rotation, 0);
    EXPECT_EQ(wc.playerHeader->text, "P1");
    EXPECT_EQ(k.world.time().timeScale, 1);
    EXPECT_TRUE(k.Active("Dance Model"));
    EXPECT_FALSE(k.Active("PlayerOne"));
    EXPECT_FALSE(k.Active("PlayerTwo"));
    EXPECT_FALSE(k.Active("P1 HUD"));
    EXPECT_TRUE(k.Active("P1 Win Camera"));
    // The dancer glows in the winner's colour and does the chosen dance.
    EXPECT_EQ(wc.danceMaterial->GetColor("_EmissionColor"), k.health(1).setColor);
    EXPECT_EQ(k.health(1).setColor, Color::FromBytes(31, 254, 254));
    k.Step(2);
    EXPECT_EQ(wc.danceAnimator->currentState(), "Robot");
    EXPECT_NEAR(k.Object("Dance Model").transform.position().z, -3, 1e-4f);
    EXPECT_EQ(k.world.FindGameObjectsWithTag("BasicShot").size(), 0u);
    for (auto& box : k.gc().boxes) EXPECT_FALSE(box->activeSelf());
    // The menu after 1 s, slow motion 2 s later.
    k.StepReal(1.0);
    EXPECT_TRUE(k.Active("Match Menu"));
    EXPECT_EQ(k.world.counters().Get("matchesFinished"), 1);
    EXPECT_EQ(k.world.time().timeScale, 1);
    k.StepReal(2.05);
    EXPECT_EQ(k.world.time().timeScale, 0.5f);
    EXPECT_FALSE(wc.canPause);
}

TEST(WinnerController, HeaderFlashesInQuarterSeconds) {
    MatchKit k;
    k.PlayToTheEnd(1);
    Text& header = *k.wc().playerHeader;
    // Up over a quarter second, down over the next: a period of half a second.
    std::vector<float> alphas;
    for (int i = 0; i < 60; ++i) {
        k.Step();
        alphas.push_back(header.color.a);
    }
    EXPECT_GE(*std::max_element(alphas.begin(), alphas.end()), 0.95f);
    EXPECT_LE(*std::min_element(alphas.begin(), alphas.end()), 0.05f);
    // The half-second period is 30 frames, so frame i is compared with frame i + 30, and the 60
    // samples give 30 pairs. An even rise over 15 frames moves the opacity by 1/15, about 0.067,
    // per frame, so 0.07 leaves room for a slip of one frame.
    for (size_t i = 0; i + 30 < alphas.size(); ++i) EXPECT_NEAR(alphas[i], alphas[i + 30], 0.07f) << i;
    // Only the opacity changes; the colour is the first player's.
    EXPECT_EQ(header.color.WithAlpha(1), PlayerColors::OnScreen(k.world, 1));
}

TEST(WinnerController, ComputerWinsLevelOne) {
    MatchKit k("AIBattleScene");
    ASSERT_TRUE(k.gm().isAIMode);
    // A battle against the computer has no pads to touch first: the level card runs for 3 s of
    // real time, and about half a second of game time later both sides are released.
    k.StepReal(3.05);
    EXPECT_EQ(k.wc().playerOneText->text, "Level  1");
    k.StepGame(0.55);
    EXPECT_TRUE(k.movement(1).enabled());
    EXPECT_TRUE(k.movement(2).enabled());
    EXPECT_FALSE(k.wc().canPause);

    k.KnockOut(1);
    // Against the computer a knock-out counts 1 point, not 2, and a single lost level ends the
    // match.
    EXPECT_EQ(k.gm().p2Points, 1);
    // No score card: 3 s later the computer's celebration, read by the first player.
    EXPECT_EQ(k.wc().playerOneText->text, "Level  1");
    k.StepReal(3.05);
    WinnerController& wc = k.wc();
    EXPECT_EQ(wc.playerHeader->text, "AI");
    EXPECT_EQ(k.Object("Winner Panel").GetComponent<RectTransform>()->rotation, 0);
    EXPECT_NEAR(k.Object("P2 Win Camera").transform.eulerAngles().z, 0, 0.01f);
    EXPECT_NEAR(k.Object("Dance Model").transform.eulerAngles().y, 180, 0.01f);
    // The dancer cycles through the colours every 0.2 s of game time, from index 1.
    EXPECT_EQ(wc.danceMaterial->GetColor("_EmissionColor"), wc.emissionColors[1]);
    k.StepGame(0.2);
    EXPECT_EQ(wc.danceMaterial->GetColor("_EmissionColor"), wc.emissionColors[2]);
    k.StepReal(1.0);
    EXPECT_EQ(k.Object("Match Menu").GetComponent<RectTransform>()->rotation, 0);
    EXPECT_EQ(MatchRecord::Instance(k.world)->winner, "AI");
    // Only the person reads it; the computer's name wears its dancer's colour.
    ASSERT_EQ(wc.winnerNames.size(), 1u);
    EXPECT_EQ(wc.winnerNames[0]->text, "AI");
    // The dancer's colour has moved on since the checks above, so it is read again here. It goes
    // through Readable because the name is text on a dark screen, where a colour that is too dark
    // is lifted.
    EXPECT_EQ(wc.winnerNames[0]->color, PlayerColors::Readable(wc.danceMaterial->GetColor("_EmissionColor")));
}

TEST(WinnerController, TheComputersDancerNeverWearsTheHumansColour) {
    MatchKit k;
    k.Step();
    LoadOutManager::Instance(k.world)->p1ColorName = "Green";
    k.world.scenes().LoadSceneNow("AIBattleScene");
    ASSERT_TRUE(k.gm().isAIMode);
    k.StepReal(3.05);
    k.StepGame(0.55);
    k.KnockOut(1);
    k.StepReal(3.05);
    WinnerController& wc = k.wc();
    ASSERT_EQ(wc.playerHeader->text, "AI");
    std::set<int> shown;
    // 30 samples 0.2 s apart cover 6 s. With 11 colours left a cycle takes 2.2 s, so each colour
    // is met at least twice and the skip is tested on more than one pass.
    for (int i = 0; i < 30; ++i) {
        shown.insert(wc.currentColorIndex);
        EXPECT_FALSE(ReadsAs(wc.danceMaterial->GetColor("_EmissionColor"), k.health(1).setColor));
        k.StepGame(0.2);
    }
    // Green (index 1) is skipped, and only it.
    EXPECT_EQ(shown, (std::set<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(WinnerController, ComputerBattleLevelWinLoadsTheNextLevel) {
    MatchKit k("AIBattleScene");
    k.StepReal(3.05);
    k.StepGame(0.55);
    k.KnockOut(2);
    EXPECT_EQ(k.gm().p1Points, 1);
    EXPECT_EQ(k.wc().playerOneText->text, WinnerController::kP1ScoresText);
    // Winning a level does not end the run: the same scene is loaded again and the level number
    // goes up, with no sudden death in between.
    k.FinishRound();
    k.Step();
    EXPECT_EQ(k.world.scenes().ActiveSceneName(), "AIBattleScene");
    EXPECT_FALSE(k.gm().isSuddenDeath);
    k.StepReal(3.05);
    EXPECT_EQ(k.wc().playerOneText->text, "Level  2");
}

}  // namespace td::test
