// What the battle tells the layers above it: knock-outs, blocks, training shots,
// and its questions (has the clock run out, which music) with their defaults.
#include "tests/battle/BattleKit.h"

#include "battle/BattleEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace td;
using namespace td::test;

TEST(BattleEvents, AKnockOutTellsWhoWentDownThenWhoWinsHowMuchOneFrameLater) {
    BattleKit kit;
    BattleEvents& events = BattleEvents::Of(kit.world);
    std::vector<std::string> heard;
    events.playerDown.AddListener([&](int player) { heard.push_back("down " + std::to_string(player)); });
    events.knockOut.AddListener([&](int winner, int points) {
        heard.push_back("winner " + std::to_string(winner) + " gets " + std::to_string(points));
    });
    kit.h2->TakeDamage(1000, "Light");
    ASSERT_EQ(heard, (std::vector<std::string>{"down 2"}));
    kit.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"down 2", "winner 1 gets 2"}));
}

TEST(BattleEvents, AReflectedShotTellsWhoBlockedIt) {
    BattleKit kit;
    std::vector<int> blockers;
    BattleEvents::Of(kit.world).blocked.AddListener([&](int player) { blockers.push_back(player); });
    kit.Shield(false);
    kit.p2->BlockCheck("Light");
    kit.p1->BlockCheck("Medium");
    EXPECT_EQ(blockers, (std::vector<int>{2, 1}));
}

TEST(BattleEvents, WithNobodyToAskHitsCountAndNoMusicIsChosen) {
    BattleKit kit;
    BattleEvents& events = BattleEvents::Of(kit.world);
    EXPECT_FALSE(events.ClockRanOut());
    // A world with nothing above the battle has no music chosen.
    World bare;
    std::string music = "stale";
    EXPECT_FALSE(BattleEvents::Of(bare).ChosenMusic(music));
    EXPECT_TRUE(music.empty());
    kit.h1->TakeDamage(5, "Light");
    EXPECT_FLOAT_EQ(kit.h1->currentHealth, 25);
    // Once the round's clock says it ran out, hits no longer count.
    events.clockRanOutAsked.AddListener([](bool& ranOut) { ranOut = true; });
    kit.h1->TakeDamage(5, "Light");
    EXPECT_FLOAT_EQ(kit.h1->currentHealth, 25);
}
