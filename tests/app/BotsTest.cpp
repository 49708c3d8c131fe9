// The seeded touch bots: the player list, touches only on the own half through the
// same input path as a person, every kind of gesture, UI pads for the own player,
// and a whole headless bot battle that repeats for the same seed.
#include "app/Bots.h"
#include "app/TouchBot.h"

#include "platform/core/World.h"
#include "platform/ui/UI.h"
#include "scenes/BattleScene.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

using namespace td;

namespace {
constexpr double kDt = 1.0 / 60.0;

std::string RunProgram(const std::string& args) {
    std::string cmd = std::string(TD_BINARY) + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// What the committed touches of a run looked like.
struct TouchLog {
    int lower = 0, upper = 0, wrongHalf = 0, pairsBegun = 0;
};

// A tappable pad named `name` on `canvas`, its lower left corner at `pos`, that counts its clicks.
GameObject& AddPad(World& world, GameObject& canvas, const char* name, Vec2 pos, int& clicks) {
    GameObject& go = world.CreateObject(name, &canvas.transform);
    auto& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = pos;
    rt.sizeDelta = {160, 160};
    go.AddComponent<Image>();
    go.AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks; });
    return go;
}
}  // namespace

TEST(Bots, TheListNamesEachPlayerOnce) {
    World world;
    struct Case {
        const char* playerList;
        size_t bots;
        const char* error;
    };
    for (const Case& c : {Case{"p1", 1, ""}, Case{"p2", 1, ""}, Case{"p1,p2", 2, ""}, Case{"p2,p1", 2, ""},
                          Case{"p3", 0, "unknown player 'p3'"}, Case{"p1,p1", 0, "named twice"}, Case{"", 0, "an empty player"},
                          Case{"p1,,p2", 0, "an empty player"}, Case{"p1,", 0, "an empty player"}}) {
        std::vector<std::unique_ptr<InputSource>> out;
        std::string error;
        bool ok = MakeBots(c.playerList, 7, world, out, error);
        EXPECT_EQ(ok, *c.error == 0) << c.playerList;
        EXPECT_EQ(out.size(), c.bots) << c.playerList;
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.playerList << ": " << error;
        }
    }
}

TEST(Bots, EachBotTouchesOnlyItsHalfWithEveryKindOfGesture) {
    World world(7);
    world.log().echo = false;
    world.scenes().Register("BattleScene", BuildBattleScene);
    std::vector<std::unique_ptr<InputSource>> bots;
    std::string error;
    ASSERT_TRUE(MakeBots("p1,p2", 7, world, bots, error)) << error;
    for (auto& b : bots) world.AddInputSource(b.get());
    world.scenes().LoadSceneNow("BattleScene");
    int half = world.input().screenHeight / 2;
    TouchLog log;
    std::set<int> p1Ids, p2Ids;
    for (int frame = 0; frame < 3600; ++frame) {
        world.Step(kDt);
        int begunLower = 0, begunUpper = 0;
        for (const Touch& t : world.input().touches()) {
            bool lower = t.position.y < static_cast<float>(half);
            // Ids of the first bot are 1000+, of the second 2000+.
            bool fromOne = t.fingerId < 2000;
            if (lower != fromOne) ++log.wrongHalf;
            (lower ? log.lower : log.upper)++;
            if (t.phase == TouchPhase::Began) (lower ? begunLower : begunUpper)++;
        }
        log.pairsBegun += begunLower >= 2;
        log.pairsBegun += begunUpper >= 2;
    }
    EXPECT_EQ(log.wrongHalf, 0);
    EXPECT_GT(log.lower, 0);
    EXPECT_GT(log.upper, 0);
    for (auto& b : bots) {
        auto& bot = dynamic_cast<TouchBot&>(*b);
        EXPECT_GT(bot.taps(), 5) << bot.playerNumber();
        EXPECT_GT(bot.swipes(), 5) << bot.playerNumber();
        EXPECT_GT(bot.holds(), 5) << bot.playerNumber();
        EXPECT_GT(bot.shields(), 2) << bot.playerNumber();
        // Some holds last past the four seconds that bank a shot.
        EXPECT_GT(bot.longestHoldFrames(), 4 * 60) << bot.playerNumber();
    }
    // Two-thumb shields: both touches begin in the same frame.
    EXPECT_GT(log.pairsBegun, 4);
}

TEST(Bots, ABotTapsTheActivePadsMeantForItsPlayer) {
    World world(3);
    world.log().echo = false;
    GameObject& canvasGo = world.CreateObject("Canvas");
    canvasGo.AddComponent<Canvas>();
    int clicks1 = 0, clicks2 = 0;
    AddPad(world, canvasGo, "P1 Pad Ready", {200, 300}, clicks1);
    GameObject& other = AddPad(world, canvasGo, "P2 Pad Ready", {200, 1600}, clicks2);
    other.SetActive(false);
    TouchBot bot(world, 1, 3);
    world.AddInputSource(&bot);
    for (int i = 0; i < 120; ++i) world.Step(kDt);
    EXPECT_GE(bot.padTaps(), 1);
    EXPECT_GE(clicks1, 1);
    // Not another player's pad, and not an inactive one.
    EXPECT_EQ(clicks2, 0);
}

TEST(Bots, ABotFindsPadsThatComeAfterItStartedAndForgetsThoseThatGo) {
    World world(3);
    world.log().echo = false;
    GameObject& canvasGo = world.CreateObject("Canvas");
    canvasGo.AddComponent<Canvas>();
    TouchBot bot(world, 1, 3);
    world.AddInputSource(&bot);
    // Looking for pads while there are none.
    for (int i = 0; i < 60; ++i) world.Step(kDt);
    EXPECT_EQ(bot.padTaps(), 0);
    int firstClicks = 0, laterClicks = 0;
    GameObject& first = AddPad(world, canvasGo, "P1 Pad Resume", {200, 300}, firstClicks);
    for (int i = 0; i < 120; ++i) world.Step(kDt);
    EXPECT_GE(firstClicks, 1);
    // Gone, and another in its place: only the new one is tapped from then on.
    world.Destroy(first);
    world.Step(kDt);
    int tapsBefore = bot.padTaps();
    AddPad(world, canvasGo, "P1 Pad Ready", {200, 300}, laterClicks);
    for (int i = 0; i < 120; ++i) world.Step(kDt);
    EXPECT_GT(bot.padTaps(), tapsBefore);
    EXPECT_GE(laterClicks, 1);
}

TEST(Bots, AHeadlessBotBattleShowsEveryActionAndRepeatsForTheSameSeed) {
    const std::string args = "--headless --scene BattleScene --bots p1,p2 --seed 7 --frames 7200 --report -";
    auto a = nlohmann::json::parse(RunProgram(args), nullptr, false);
    auto b = nlohmann::json::parse(RunProgram(args), nullptr, false);
    ASSERT_FALSE(a.is_discarded());
    ASSERT_FALSE(b.is_discarded());
    for (const char* counter : {"shotsFired", "hits", "reflections", "freezes", "knockOuts"})
        EXPECT_GT(a["counters"].value(counter, 0), 0) << counter;
    EXPECT_EQ(a["log"]["error"], 0);
    a.erase("wallSeconds");
    b.erase("wallSeconds");
    EXPECT_EQ(a, b);
    auto c = nlohmann::json::parse(RunProgram("--headless --scene BattleScene --bots p1,p2 --seed 8 --frames 7200 --report -"), nullptr, false);
    c.erase("wallSeconds");
    EXPECT_NE(a["counters"], c["counters"]);
}
