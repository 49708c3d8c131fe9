// One colour per player on every screen: the loadout's colour, on the HUD, the
// ready-up pads and names, the round cards, the pause labels and pads, and the
// end of the match; made readable on the dark screens when it is too dark.
#include "tests/match/MatchKit.h"

#include "match/PlayerColors.h"
#include "scenes/SceneKitLooks.h"
#include "scenes/SceneKitObjects.h"

#include <string>

namespace td::test {

namespace {

struct Choice {
    const char* p1;
    const char* p2;
};
// Light and dark, the first choices, and names next to each other in the table.
constexpr Choice kChoices[] = {{"Green", "Pink"}, {"Blackout", "White Knight"}, {"Default", "Blue"}, {"Fusia", "Light Orange"}};

// A battle whose loadout was changed, and the scene built again with it (as the
// next round, or the loadout screen's battle, builds it).
void Choose(MatchKit& k, const Choice& choice) {
    LoadOutManager& loadout = *LoadOutManager::Instance(k.world);
    loadout.p1ColorName = choice.p1;
    loadout.p2ColorName = choice.p2;
    k.world.scenes().LoadSceneNow("BattleScene");
    k.Step();
}

Color Shown(const char* name) {
    const LoadOutManager::PlayerColor* c = LoadOutManager::FindColor(name);
    return PlayerColors::Readable(Color::FromBytes(c->r, c->g, c->b));
}

// Runs `check` on a battle built for each choice, with the two colours it should show.
template <class Check>
void ForEachChoice(Check check) {
    for (const Choice& choice : kChoices) {
        SCOPED_TRACE(testing::Message() << choice.p1 << " / " << choice.p2);
        MatchKit k;
        Choose(k, choice);
        check(k, Shown(choice.p1), Shown(choice.p2));
    }
}

Color ImageOf(MatchKit& k, const char* root, const char* path) {
    Image* image = kit::FindComponent<Image>(&k.Object(root).transform, path);
    return image ? image->color : Color::Clear();
}
Color TextOf(MatchKit& k, const char* name) { return k.Object(name).GetComponent<Text>()->color; }

}  // namespace

TEST(PlayerColors, ScreensBuiltForABattleWearTheLoadoutsColours) {
    ForEachChoice([](MatchKit& k, Color one, Color two) {
        EXPECT_EQ(PlayerColors::OnScreen(k.world, 1), one);
        EXPECT_EQ(PlayerColors::OnScreen(k.world, 2), two);
        // HUD: health bar and name.
        EXPECT_EQ(ImageOf(k, "P1 HUD", "Health Bar/Health Slider/Fill"), one);
        EXPECT_EQ(ImageOf(k, "P2 HUD", "Health Bar/Health Slider/Fill"), two);
        EXPECT_EQ(TextOf(k, "P1 Name"), one);
        EXPECT_EQ(TextOf(k, "P2 Name"), two);
        // Ready-up: the pads (flashing, so only red, green and blue) and the names.
        EXPECT_EQ(k.ready().p1RightThumb->color.WithAlpha(1), one);
        EXPECT_EQ(k.ready().p2RightThumb->color.WithAlpha(1), two);
        EXPECT_EQ(TextOf(k, "P1 Ready Label"), one);
        EXPECT_EQ(TextOf(k, "P2 Ready Label"), two);
        EXPECT_EQ(TextOf(k, "P1 Countdown"), one);
        EXPECT_EQ(TextOf(k, "P2 Countdown"), two);
        // Each round card is edged in its reader's colour.
        EXPECT_EQ(ImageOf(k, "Round Card P1", "Round Card P1 Edge"), one);
        EXPECT_EQ(ImageOf(k, "Round Card P2", "Round Card P2 Edge"), two);
        // The characters: the indicator as the loadout gives it, the target discs in its hue.
        for (int player : {1, 2}) {
            Color raw = PlayerColors::Loadout(k.world, player);
            EXPECT_EQ(k.health(player).setColor, raw);
            auto* disc = k.Object(player == 1 ? "P1 Point 0" : "P2 Point 0").GetComponent<MeshRenderer>();
            EXPECT_EQ(disc->sharedMaterial->GetColor("_EmissionColor"), kit::Dim(raw, 0.45f));
        }
    });
}

TEST(PlayerColors, WhatTheMatchShowsLaterFollowsTheLoadoutToo) {
    ForEachChoice([](MatchKit& k, Color one, Color two) {
        // A ready pad turns solid in its player's colour.
        k.Tap("P1 Pad Ready");
        k.Tap("P2 Pad Ready");
        EXPECT_EQ(k.ready().p1RightThumb->color, one);
        EXPECT_EQ(k.ready().p2RightThumb->color, two);
        k.StepGame(ReadyUpController::kCountdownSeconds + 0.1);
        k.OpenRound();

        // Pause: each label in its player's colour, each pad once touched.
        k.world.input().acceleration = {2.5f, 0, -1};
        k.Step();
        k.world.input().acceleration = {0, 0, -1};
        k.Step();
        ASSERT_TRUE(k.gm().isPaused);
        FreeCamController& pause = k.freeCam();
        EXPECT_EQ(pause.player1Text->color, one);
        EXPECT_EQ(pause.player2Text->color, two);
        k.Tap("P2 Pad Resume");
        EXPECT_EQ(pause.p2LeftThumb->color, two);
        k.Tap("P1 Pad Resume");
        k.StepReal(0.6);
        ASSERT_FALSE(k.gm().isPaused);

        // The scorer's name on both cards: the text stays as written, the name is drawn in their colour.
        k.KnockOut(2);
        for (Text* card : {k.wc().playerOneText.get(), k.wc().playerTwoText.get()}) {
            EXPECT_EQ(card->text, WinnerController::kP1ScoresText);
            ASSERT_EQ(card->characterColors.size(), std::string("P1SCORES!").size());
            EXPECT_EQ(card->characterColors[0], one);
            EXPECT_EQ(card->characterColors[1], one);
            EXPECT_EQ(card->characterColors[2], card->color) << "the rest keeps the card's colour";
        }
    });
}

TEST(PlayerColors, TheWinnersNameIsInTheirColourAndNeverFades) {
    for (int winner : {1, 2}) {
        SCOPED_TRACE(winner);
        MatchKit k;
        Choose(k, {"Yellow", "Violet"});
        k.PlayToTheEnd(winner);
        Color colour = Shown(winner == 1 ? "Yellow" : "Violet");
        WinnerController& wc = k.wc();
        EXPECT_EQ(wc.playerHeader->color.WithAlpha(1), colour);
        // The header flashes; the names on both halves stay fully there, frame after frame.
        float lowestHeader = 1;
        for (int frame = 0; frame < 40; ++frame) {
            k.Step();
            lowestHeader = std::min(lowestHeader, wc.playerHeader->color.a);
            for (auto& name : wc.winnerNames) {
                EXPECT_EQ(name->color, colour) << frame;
                EXPECT_TRUE(name->gameObject().activeInHierarchy());
            }
        }
        EXPECT_LT(lowestHeader, 0.1f);
        // The final score on both halves, each name in its player's colour.
        std::string score = winner == 1 ? "P1  4 \u2013 0  P2" : "P1  0 \u2013 4  P2";
        for (auto& label : wc.finalScores) {
            EXPECT_EQ(label->PlainText(), score);
            auto runs = label->Runs();
            ASSERT_GE(runs.size(), 3u);
            // Written as 8-bit codes: equal to within a step of 1/255.
            EXPECT_LT(ColorDistanceSquared(runs.front().color, Shown("Yellow")), 1e-4f);
            EXPECT_LT(ColorDistanceSquared(runs.back().color, Shown("Violet")), 1e-4f);
        }
    }
}

TEST(PlayerColors, AColourTooDarkForTheScreensIsLiftedAndTextOnItStaysReadable) {
    struct Case {
        const char* name;
        bool lifted;
        bool darkText;
    } cases[] = {{"Blackout", true, false}, {"Blue", true, false}, {"Default", false, true},
                 {"Yellow", false, true},   {"Fusia", false, false}, {"White Knight", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadOutManager::PlayerColor* entry = LoadOutManager::FindColor(c.name);
        Color raw = Color::FromBytes(entry->r, entry->g, entry->b);
        Color shown = PlayerColors::Readable(raw);
        EXPECT_EQ(shown == raw, !c.lifted);
        EXPECT_GE(PlayerColors::Luminance(shown), PlayerColors::kLeastLuminance - 1e-4f);
        // Lifting mixes in white only: the hue stays (the strongest channel stays strongest).
        if (raw.b > raw.r && raw.b > raw.g) {
            EXPECT_GT(shown.b, std::max(shown.r, shown.g));
        }
        EXPECT_EQ(PlayerColors::Luminance(PlayerColors::TextOn(shown)) < 0.5f, c.darkText);
    }
    EXPECT_EQ(PlayerColors::Hex(Color::FromBytes(31, 254, 254)), "#1FFEFE");
}

}  // namespace td::test
