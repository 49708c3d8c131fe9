// The real "AIBattleScene": one person against the computer opponent, opened
// directly, climbing the three levels by scene reloads, and played headless by
// the touch bot to the celebration.
#include "battle/GameManager.h"
#include "battle/PlayerAIController.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/RainbowColors.h"
#include "match/GameController.h"
#include "match/WinnerController.h"
#include "platform/core/World.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "scenes/Scenes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <set>
#include <string>
#include <sys/wait.h>

using namespace td;

namespace {

// Plays the computer battle in a headless world, one frame of this length at a time. Ladder loads
// the scene; touches, knock-outs and focus changes are fed in, and health, level card, opponent
// and score are read from the live objects. Beating the opponent loads the scene again with
// GameManager's roundCount one higher, and that number picks the level's health values and follow
// probability, while losing stops the climb. GameManager outlives the reload, so points add up
// over the levels. The last test runs the built program as a separate process and judges its JSON
// report.
constexpr double kDt = 1.0 / 60.0;

// The accessors search the world anew on each call, because a reload replaces the scene's objects.
// A reference taken before a reload must be fetched again after it. They dereference what they
// find, so the object has to exist in the loaded scene.
struct Ladder {
    World world{5};

    Ladder() {
        world.log().echo = false;
        RegisterScenes(world.scenes());
        world.scenes().LoadSceneNow("AIBattleScene");
    }

    void Run(double seconds) {
        // Counts frames, not game time, so it also comes to an end while the game is paused. The
        // division is cut to whole frames: 2.7 s is about 162 steps.
        for (int i = 0, n = static_cast<int>(seconds / kDt); i < n; ++i) world.Step(kDt);
    }
    // Steps until the scene has been loaded `count` times in all, at most `seconds`.
    bool RunUntilLoads(int count, double seconds) {
        // The count includes the load made by the constructor, so 2 means the first reload. It is
        // tested before each step, which stops the world as soon as the scene is in.
        for (int i = 0, n = static_cast<int>(seconds / kDt); i < n && world.scenes().loadCount() < count; ++i) world.Step(kDt);
        return world.scenes().loadCount() >= count;
    }

    GameManager& gm() { return *GameManager::Instance(world); }
    PlayerMovement& Movement(const char* name) { return *world.Find(name)->GetComponent<PlayerMovement>(); }
    PlayerHealth& Health(const char* name) { return *world.Find(name)->GetComponent<PlayerHealth>(); }
    PlayerAIController& Brain() { return *world.Find("PlayerTwo")->GetComponent<PlayerAIController>(); }
    WinnerController& Cards() { return *world.FindObjectOfType<WinnerController>(); }
    std::string CardText() {
        Text* t = Cards().playerOneText.get();
        return t ? t->text : "";
    }
    // Far above the largest health in the level table, 50, so one hit ends the level through the
    // ordinary damage path.
    void KnockOut(const char* name) { Health(name).TakeDamage(1000, "Light"); }
};

}  // namespace

TEST(AIBattleScene, OpenedDirectlyItIsAComputerBattleAndTheLevelCardStartsTheOpponent) {
    Ladder l;
    EXPECT_TRUE(l.gm().isAIMode) << "the first scene loaded sets the mode too";
    PlayerAIController& brain = l.Brain();
    EXPECT_FALSE(brain.enabled()) << "the level card enables the opponent";
    EXPECT_EQ(brain.playerOne.get(), &l.Movement("PlayerOne"));
    EXPECT_EQ(brain.AiHealth.get(), &l.Health("PlayerTwo"));
    l.Run(1);
    EXPECT_EQ(l.CardText(), "Level  1");
    EXPECT_FALSE(brain.enabled());
    // Three unscaled seconds of card, half a second of settling.
    l.Run(2.7);
    // 1 s and 2.7 s make 3.7 s, just past the 3.5 s that the card and the settling take.
    EXPECT_TRUE(brain.enabled());
    EXPECT_TRUE(l.Movement("PlayerTwo").enabled());
    EXPECT_EQ(brain.playerMovement.get(), &l.Movement("PlayerTwo")) << "PlayerTwo's controller hands itself over";
    EXPECT_EQ(l.Movement("PlayerTwo").aiController.get(), &brain);
    l.Run(20);
    EXPECT_GE(l.world.log().CountText("Shoot"), 1) << "the opponent plays";
    EXPECT_EQ(l.world.log().Count(LogLevel::Error), 0);
}

TEST(AIBattleScene, UpperHalfTouchesDoNothingAndTheOpponentNeverSpendsABullet) {
    Ladder l;
    l.Run(4);
    PlayerMovement& two = l.Movement("PlayerTwo");
    // The opponent set aside between two actions; a step under way lands first.
    for (int i = 0; i < 600 && l.Brain().currentAction != PlayerAIController::ActionState::Idle; ++i) l.world.Step(kDt);
    // With the opponent off, a move or a spent bullet after this can come from the touches alone.
    l.Brain().SetEnabled(false);
    l.Run(0.5);
    Vec3 before = two.transform().position();
    int bulletsBefore = two.bulletCount;
    int64_t shotsBefore = l.world.counters().Get("shotsFired");
    // Taps and a swipe on the upper half, where a second person would play.
    for (int i = 0; i < 10; ++i) {
        // Screen y grows upwards, so 1500 lies in the upper half. A new id per tap makes each one
        // a separate touch.
        l.world.touches().Down(100 + i, Vec2(800, 1500));
        l.world.Step(kDt);
        l.world.touches().Up(100 + i, Vec2(800, 1500));
        l.Run(0.3);
    }
    l.world.touches().Down(200, Vec2(800, 1400));
    l.world.Step(kDt);
    l.world.touches().Move(200, Vec2(800, 1600));
    l.world.Step(kDt);
    l.world.touches().Up(200, Vec2(800, 1600));
    l.Run(1);
    EXPECT_EQ(two.bulletCount, bulletsBefore);
    EXPECT_EQ(two.transform().position(), before);
    EXPECT_EQ(l.world.counters().Get("shotsFired"), shotsBefore);

    l.Brain().SetEnabled(true);
    l.Run(30);
    // Both kinds are added up, since the opponent's choice between them is not fixed. Some shots
    // must have gone off for the untouched six bullets below to mean anything.
    EXPECT_GE(l.world.counters().Get("aiShots") + l.world.counters().Get("aiChargeShots"), 3);
    EXPECT_EQ(two.bulletCount, 6);
    EXPECT_EQ(l.world.counters().Get("aiBulletsSpent"), 0);
}

TEST(AIBattleScene, EachLevelStartsAtFullHealthFromItsTableAndTheClockNeverRuns) {
    struct Level {
        int number;
        int aiHealth, humanHealth;
        float followProbability;
    };
    Ladder l;
    int loads = 1;
    // The climb gets harder on both sides: the opponent's health rises by 10 a level while the
    // human's falls by 5, and the follow probability goes from 0.3 to 1.
    for (Level level : {Level{1, 30, 30, 0.3f}, Level{2, 40, 25, 0.5f}, Level{3, 50, 20, 1}}) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        // One second in, the three-second card is still up to be read and the opponent has not
        // started yet.
        l.Run(1);
        EXPECT_EQ(l.gm().roundCount, level.number);
        EXPECT_EQ(l.CardText(), "Level  " + std::to_string(level.number));
        EXPECT_FLOAT_EQ(l.Brain().followProbability, level.followProbability);
        PlayerHealth& ai = l.Health("PlayerTwo");
        PlayerHealth& human = l.Health("PlayerOne");
        EXPECT_EQ(ai.maxHealth, level.aiHealth);
        EXPECT_FLOAT_EQ(ai.currentHealth, static_cast<float>(level.aiHealth));
        EXPECT_EQ(human.maxHealth, level.humanHealth);
        EXPECT_FLOAT_EQ(human.currentHealth, static_cast<float>(level.humanHealth));
        // The clock stands still through the level.
        l.Run(10);
        GameController& gc = *l.world.FindObjectOfType<GameController>();
        EXPECT_FLOAT_EQ(gc.currentTime, gc.startTime);
        l.KnockOut("PlayerTwo");
        // The third win has no next level. The counter goes to 2, then 3, so exactly two reloads
        // are waited for.
        if (level.number < 3) {
            ASSERT_TRUE(l.RunUntilLoads(++loads, 15)) << "the next level loads";
        }
    }
    // The win against the computer opens a reward box; a tap closes it once the
    // hint is up, and the celebration goes on.
    GameController& last = *l.world.FindObjectOfType<GameController>();
    // Waits at most 20 seconds for the hint, because a tap closes the box only once canCloseModal
    // is set.
    for (int i = 0; i < 20 * 60 && !last.canCloseModal; ++i) l.world.Step(kDt);
    ASSERT_TRUE(last.modalCanvas && last.modalCanvas->activeSelf()) << "the reward box is open";
    l.world.touches().Down(300, Vec2(540, 500));
    l.world.Step(kDt);
    l.world.touches().Up(300, Vec2(540, 500));
    EXPECT_FALSE(last.modalCanvas->activeSelf());
    l.Run(12);
    EXPECT_EQ(l.gm().p1Points, 3) << "one point per level";
    EXPECT_EQ(l.world.scenes().loadCount(), 3);
    EXPECT_EQ(l.world.counters().Get("matchesFinished"), 1);
    // The counter speaks of the opponent: lost means the human won level three. In the same way
    // aiLevel1Won, in the next test, records a human defeat.
    EXPECT_EQ(l.world.counters().Get("aiLevel3Lost"), 1);
}

TEST(AIBattleScene, LosingALevelEndsTheLadderWithTheOpponentsCelebration) {
    Ladder l;
    l.Run(4);
    l.KnockOut("PlayerOne");
    l.Run(8);
    EXPECT_EQ(l.gm().p2Points, 1);
    EXPECT_EQ(l.world.scenes().loadCount(), 1) << "no next level";
    Text* header = l.Cards().playerHeader.get();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text, "AI");
    EXPECT_EQ(l.world.counters().Get("aiLevel1Won"), 1);
}

TEST(AIBattleScene, ShakingDoesNotPauseButLosingFocusDoesAndHoldsTheOpponent) {
    Ladder l;
    l.Run(4);
    // A jolt of the device: no pause against the computer.
    l.world.input().acceleration = Vec3(3, 0, -1);
    l.world.Step(kDt);
    l.world.input().acceleration = Vec3(0, 0, -1);
    l.Run(1);
    EXPECT_FALSE(l.gm().isPaused);

    l.world.NotifyApplicationFocus(false);
    l.world.Step(kDt);
    ASSERT_TRUE(l.gm().isPaused);
    // Read after the pause has taken hold, so that shots fired before it are part of the baseline.
    int64_t shots = l.world.counters().Get("aiShots") + l.world.counters().Get("aiChargeShots");
    int64_t blocks = l.world.counters().Get("aiBlocks");
    l.Run(10);
    EXPECT_EQ(l.world.counters().Get("aiShots") + l.world.counters().Get("aiChargeShots"), shots) << "the opponent holds still while paused";
    EXPECT_EQ(l.world.counters().Get("aiBlocks"), blocks);

    // The first player's resume pad alone lets the level go on.
    l.world.NotifyApplicationFocus(true);
    GameObject* pad = l.world.Find("P1 Pad Resume");
    ASSERT_NE(pad, nullptr);
    auto corners = pad->GetComponent<RectTransform>()->ScreenCorners(l.world.input().screenWidth, l.world.input().screenHeight);
    // The mean of the four corners is the pad's centre whatever their order or the pad's rotation.
    Vec2 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    l.world.touches().Down(900, centre);
    l.world.Step(kDt);
    l.world.touches().Up(900, centre);
    l.Run(2);
    EXPECT_FALSE(l.gm().isPaused);
    l.Run(20);
    EXPECT_GT(l.world.counters().Get("aiShots") + l.world.counters().Get("aiChargeShots"), shots);
}

TEST(AIBattleScene, OpponentsIndicatorCyclesThroughTheRainbow) {
    Ladder l;
    l.Run(0.1);
    MaterialPtr indicator = l.Health("PlayerTwo").healthIndicator;
    ASSERT_TRUE(indicator);
    std::set<int> seen;
    for (int i = 0; i < 150; ++i) {
        l.world.Step(kDt);
        Color c = indicator->GetColor("_EmissionColor");
        for (int k = 0; k < static_cast<int>(kRainbowColors.size()); ++k)
            if (ColorDistanceSquared(c, kRainbowColors[static_cast<size_t>(k)]) < 1e-6f) seen.insert(k);
    }
    // 2.5 s at 0.2 s a colour: a dozen steps, all of them rainbow colours.
    EXPECT_GE(seen.size(), 10u);
    Color human = l.Health("PlayerOne").healthIndicator->GetColor("_EmissionColor");
    // A second is about five colour changes for the opponent, so an indicator that cycled would
    // show a different colour by now.
    l.Run(1);
    EXPECT_EQ(l.Health("PlayerOne").healthIndicator->GetColor("_EmissionColor"), human) << "only the opponent cycles";
}

TEST(AIBattleScene, APlayerWhoOnlyTapsLosesLevelThreeMostOfTheTime) {
    // Straight into the third level: the persistent state carries the level over a reload.
    const int seeds = 10;
    int lost = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        Ladder l;
        // Seeded before the reload, so that the level is built and played from this seed and a run
        // can be repeated.
        l.world.random().Seed(static_cast<uint64_t>(seed));
        // GameManager survives the reload and the scene takes its level from it; the health of 50
        // checked below confirms level three.
        l.gm().roundCount = 3;
        l.world.scenes().LoadSceneNow("AIBattleScene");
        ASSERT_EQ(l.Health("PlayerTwo").maxHealth, 50);
        // Taps on the lower half, one every 0.25 to 1.2 seconds, standing still, for
        // at most five minutes of play.
        RandomSource taps(static_cast<uint64_t>(seed) * 977);
        double end = l.world.time().time + 300;
        for (int id = 1; l.world.time().time < end && !l.Health("PlayerOne").isDead && !l.Health("PlayerTwo").isDead; ++id) {
            Vec2 at(taps.Range(650.0f, 1000.0f), taps.Range(250.0f, 750.0f));
            l.world.touches().Down(id, at);
            l.world.Step(kDt);
            l.world.touches().Up(id, at);
            for (int gap = taps.Range(15, 72); gap > 0; --gap) l.world.Step(kDt);
        }
        lost += l.Health("PlayerOne").isDead;
    }
    // Multiplied before dividing, as these are integers: 10 * 7 / 10 is 7, so at least seven of
    // the ten runs must be lost. A run that times out with both alive counts as not lost.
    EXPECT_GE(lost, seeds * 7 / 10) << "lost " << lost << " of " << seeds;
}

TEST(AIBattleScene, TheTouchBotClimbsTheLadderHeadlessToACelebration) {
    for (int seed : {2, 9}) {
        // The report goes to standard output, where the pipe picks it up, and standard error is
        // dropped so that log lines cannot spoil the JSON.
        std::string cmd = std::string(TD_BINARY) + " --headless --scene AIBattleScene --bots p1 --seed " + std::to_string(seed) +
                          " --report - --log-level error 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        // Read to the end before pclose, which closes the pipe: a program still writing its report
        // would then fail.
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        int status = pclose(p);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        auto report = nlohmann::json::parse(out);
        const auto& counters = report["counters"];
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The bot may press the end-of-match menu afterwards: the match record keeps the winner.
        std::string winner = report["match"].value("winner", "");
        // The bot is free to lose, so both winners pass; an empty name means the report has none.
        EXPECT_TRUE(winner == "P1" || winner == "AI") << "winner '" << winner << "'";
        EXPECT_EQ(report["sceneLoads"][0]["scene"], "AIBattleScene");
        // A counter missing from the report reads as 0. Level 1 is the one level sure to be played
        // whatever the outcome.
        EXPECT_EQ(counters.value("aiLevel1Played", 0), 1);
        EXPECT_EQ(counters.value("aiBulletsSpent", 0), 0);
        EXPECT_EQ(report["log"]["error"], 0);
        EXPECT_GE(counters.value("aiShots", 0), 1);
    }
}
