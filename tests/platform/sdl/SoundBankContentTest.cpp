// The shipped sound bank: every event name the game's sound controllers and the
// battle music selection post is there, and every recipe synthesises real sound.
#include "platform/core/Log.h"
#include "platform/sound/SoundSynth.h"
#include "platform/sound/SoundBank.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace td;

namespace {

// Field names of the music, sound-effect, player and dialogue audio controllers,
// and the battle music names the loadout posts by name.
const char* const kGameEvents[] = {
    "Play_Lobby_Music", "Play_Battle_GrooveHorns_Unlocked", "Play_Battle_SuddenDeath", "Play_ReadyUpScreen",
    "Play_Battle_Music", "Play_Battle_Drip_Unlocked", "Play_Battle_ElectroCloud_Unlocked", "Play_Battle_Spelunker_Unlocked",
    "Play_Battle_Shopaholic_Unlocked", "Play_Battle_LoneCowboy_Unlocked", "Play_Battle_VectorsSector_Unlocked",
    "Play_Battle_HiddenLevel", "Play_Battle_VideoGameMonster_Unlocked", "Play_Battle_HonkeytonkWhistle", "Play_Menu_Music",
    "Play_Rules_Music", "Play_Training_Music", "Play_Prebattle_Lobby_Music",
    "Play_Stinger", "Play_Bell_1x", "Play_Bell_2x", "Play_Bell_4x", "Play_Bell_6x", "ThumbsDown_1x", "ThumbsDown_2x",
    "ThumbsDown_4x", "Countdown_Beep", "Play_Primary_Button", "Play_Secondary_Button", "Play_Primary_Button_BattleMenu",
    "Play_Secondary_Button_BattleMenu", "Play_Bellybutton", "Play_Back_Button", "Play_Box_Glow", "Play_Page_Slider",
    "Play_Boom_Box_Open", "Play_Bubble_Dialogue", "Stop_Bubble_Dialogue", "Rally_Fail",
    "Play_Blaster_Low", "Play_Blaster_Med", "Play_Blaster_High", "Play_Player_LowHit", "Play_Player_MedHit",
    "Play_Player_HighHit", "Play_ChargeUp_High", "Play_Player_Death", "Play_Shield_Riccochet", "Play_Player_Gold_Hit",
    "Play_Player_Gold_Hit_Training", "Play_DummySound1", "Play_DummySound2", "Play_Bingbong",
    "Play_Round1", "Play_Round2", "Play_Round3", "Play_SuddenDeath",
};

}  // namespace

TEST(SoundBankContent, EveryGameEventIsInTheShippedBank) {
    LogBook log;
    log.echo = false;
    auto bank = SoundBank::Load(SoundBank::DefaultPath(), log);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "a value of the shipped bank is out of its bounds";
    for (const char* name : kGameEvents) EXPECT_TRUE(bank->Has(name)) << name;
    EXPECT_EQ(bank->all().size(), std::size(kGameEvents)) << "the bank has entries the game never posts";
    // Music plays on the music bus and loops; stop events name what they stop.
    for (auto& [name, r] : bank->all()) {
        if (r.recipe == "music") {
            EXPECT_EQ(r.bus, "music") << name;
            EXPECT_TRUE(r.loop) << name;
        }
        if (r.recipe == "stop") {
            EXPECT_TRUE(bank->Has(r.stops)) << name << " stops an unknown event";
        }
    }
}

TEST(SoundBankContent, EveryRecipeSynthesisesAudibleSound) {
    LogBook log;
    log.echo = false;
    auto bank = SoundBank::Load(SoundBank::DefaultPath(), log);
    constexpr int kRate = 22050;
    for (auto& [name, r] : bank->all()) {
        auto pcm = SynthesizeRecipe(r, kRate, 1);
        if (r.recipe == "stop") {
            EXPECT_TRUE(pcm.empty()) << name;
            continue;
        }
        ASSERT_FALSE(pcm.empty()) << name << " (recipe '" << r.recipe << "') made no samples";
        EXPECT_NEAR(static_cast<double>(pcm.size()) / kRate, RecipeLength(r), 0.01) << name;
        int peak = 0;
        for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 15000) << name << " is nearly silent";
    }
    // Bells ring once per strike: a 4x bell lasts three strike gaps longer than a 1x.
    EXPECT_NEAR(RecipeLength(*bank->Find("Play_Bell_4x")) - RecipeLength(*bank->Find("Play_Bell_1x")), 0.9, 1e-6);
}

TEST(SoundBankContent, MusicTracksDifferAndLoopOnWholeBars) {
    SoundRecipe a, b;
    a.recipe = b.recipe = "music";
    a.duration = b.duration = 4;
    a.frequency = b.frequency = 110;
    a.seed = 1;
    b.seed = 2;
    auto pa = SynthesizeRecipe(a, 8000, 1), pb = SynthesizeRecipe(b, 8000, 1);
    ASSERT_FALSE(pa.empty());
    EXPECT_NE(pa, pb) << "two seeds gave the same tune";
    // The loop seam fades to silence at both ends, so looping does not click.
    EXPECT_LT(std::abs(static_cast<int>(pa.front())), 300);
    EXPECT_LT(std::abs(static_cast<int>(pa.back())), 300);
    // Same seed, same tune: synthesis is deterministic.
    EXPECT_EQ(pa, SynthesizeRecipe(a, 8000, 1));
    SoundRecipe unknown;
    unknown.recipe = "kazoo";
    EXPECT_TRUE(SynthesizeRecipe(unknown, 8000, 1).empty());
}
