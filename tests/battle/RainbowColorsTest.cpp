// The computer's rainbow never shows player one's colour: the skip rule over a
// table of player-one colours, and the cycles that use it (the opponent's
// indicator, the rainbow health bar).
#include "tests/battle/BattleKit.h"

#include "battle/HealthBarColorCycler.h"
#include "battle/RainbowColors.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace td;
using namespace td::test;

namespace {

// Rainbow indices, in table order: 0 "Default", 1 "Green", 2 "Yellow", 3 "Light
// Orange", 4 "Dark Orange", 5 "Fusia", 6 "Pink", 7 "Purple", 8 "Violet", 9 "Blue",
// 10 "Light Blue", 11 "White Knight".
struct Case {
    const char* playerOne;
    Color colour;
    std::set<int> skipped;
};
const Case kCases[] = {
    {"Default", Color::FromBytes(31, 254, 254), {0}},
    {"Green", Color::FromBytes(38, 254, 31), {1}},
    {"Light Orange", Color::FromBytes(254, 111, 31), {3, 4, 5, 6}},
    {"Fusia", Color::FromBytes(254, 31, 68), {3, 4, 5, 6}},
    {"Purple", Color::FromBytes(254, 31, 240), {7}},
    {"Blue", Color::FromBytes(31, 32, 254), {8, 9, 10}},
    {"Light Blue", Color::FromBytes(31, 135, 254), {9, 10}},
    {"White Knight", Color::FromBytes(255, 255, 255), {11}},
    {"Blackout", Color::FromBytes(0, 0, 0), {}},
    {"never coloured", Color::Clear(), {}},
};

// The indices a cycle shows over `steps` steps from index 0.
std::vector<int> Shown(Color avoid, int steps) {
    std::vector<int> out;
    int i = 0;
    for (int s = 0; s < steps; ++s) out.push_back(i = NextRainbowIndex(kRainbowColors, i, avoid));
    return out;
}

}  // namespace

TEST(RainbowColors, TheCycleSkipsOnlyTheColoursThatReadAsPlayerOnes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.playerOne);
        std::vector<int> shown = Shown(c.colour, 24);
        std::set<int> seen(shown.begin(), shown.end());
        for (int i = 0; i < 12; ++i) EXPECT_EQ(seen.count(i) == 0, c.skipped.count(i) == 1) << "index " << i;
        // The table's order stays: every step goes round the same way.
        for (size_t s = 1; s < shown.size(); ++s) EXPECT_NE(shown[s], shown[s - 1]);
        for (int i : shown) EXPECT_FALSE(ReadsAs(kRainbowColors[static_cast<size_t>(i)], c.colour));
    }
    // The table itself keeps its twelve colours in their order.
    EXPECT_EQ(kRainbowColors.size(), 12u);
    EXPECT_EQ(kRainbowColors[0], Color::FromBytes(31, 254, 254));
    EXPECT_EQ(kRainbowColors[11], Color::FromBytes(255, 255, 255));
}

TEST(RainbowColors, WhenEveryColourWouldReadAsTheAvoidedOneTheCycleStillMoves) {
    const Color grey[] = {Color(0.5f, 0.5f, 0.5f), Color(0.52f, 0.5f, 0.5f)};
    EXPECT_EQ(NextRainbowIndex(grey, 0, Color(0.5f, 0.5f, 0.5f)), 1);
    EXPECT_EQ(NextRainbowIndex(grey, 1, Color(0.5f, 0.5f, 0.5f)), 0);
}

TEST(PlayerHealth, TheComputersIndicatorNeverShowsTheHumansColour) {
    BattleKit kit([](BattleKit& k) {
        GameManager::Instance(k.world)->isAIMode = true;
        k.h1->SetPlayerColor(31, 32, 254);  // "Blue"
    });
    std::set<int> shown;
    for (int i = 0; i < 30; ++i) {
        kit.StepSeconds(0.2);
        shown.insert(kit.h2->currentColorIndex);
        EXPECT_FALSE(ReadsAs(kit.h2->healthIndicator->GetColor("_EmissionColor"), kit.h1->setColor)) << i;
    }
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 11}));
}

TEST(HealthBarColorCycler, SkipsTheColoursOfThePlayerItIsToldToAvoid) {
    World world;
    world.log().echo = false;
    GameObject& human = world.CreateObject("PlayerOne");
    auto& health = human.AddComponent<PlayerHealth>();
    health.setColor = Color::FromBytes(254, 31, 68);  // "Fusia"
    GameObject& go = world.CreateObject("Bar");
    auto& fill = go.AddComponent<Image>();
    auto& label = world.CreateObject("Label").AddComponent<Text>();
    auto& cycler = go.AddComponent<HealthBarColorCycler>();
    cycler.healthBarFill = &fill;
    cycler.textToColor = &label;
    cycler.avoidColorOf = &health;
    std::vector<int> shown;
    for (int i = 0; i < 24 * 12; ++i) {
        world.Step(1.0 / 60);
        if (shown.empty() || shown.back() != cycler.currentColorIndex) shown.push_back(cycler.currentColorIndex);
        EXPECT_FALSE(ReadsAs(fill.color, health.setColor));
        EXPECT_EQ(label.color, fill.color);
    }
    ASSERT_GE(shown.size(), 12u);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 9), (std::vector<int>{1, 2, 7, 8, 9, 10, 11, 0, 1}));
}
