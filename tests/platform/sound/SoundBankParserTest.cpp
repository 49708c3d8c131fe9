// The bank parser as a function of text alone (the fuzz target's entry point).
#include "platform/sound/SoundBankParser.h"
#include "tests/platform/sound/InstalledProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace td;
namespace fs = std::filesystem;

namespace {

std::string ShippedBankText() { return td::testing::ReadText(fs::path(TD_SOURCE_DIR) / "assets/soundbank.json"); }

// What every parse must give, whatever the text: known recipes within their
// bounds, a bank within its budget, and no events at all after an error.
void ExpectBounded(const ParsedSoundBank& bank, const std::string& text) {
    bool error = false;
    for (const SoundBankMessage& m : bank.messages) {
        EXPECT_FALSE(m.text.empty());
        EXPECT_NE(m.level, LogLevel::Info);
        error = error || m.level == LogLevel::Error;
    }
    // An error anywhere in the text must leave no recipe at all, not the events read before it; a
    // warning may leave the others in place.
    if (error) {
        EXPECT_TRUE(bank.recipes.empty()) << text;
    }
    EXPECT_LE(bank.recipes.size(), SoundLimits::kMaxEvents);
    EXPECT_LE(bank.totalSeconds, SoundLimits::kBankSeconds);
    double total = 0;
    for (const SoundRecipe& r : bank.recipes) {
        // A failed ASSERT returns from this helper only, so the calling test goes on to its next
        // text.
        ASSERT_TRUE(IsKnownRecipeKind(r.recipe)) << r.name;
        // Bounding a recipe that is already within bounds must change nothing, so equal fields
        // show that the parser had applied the limits itself.
        SoundRecipe bounded = WithinBounds(r);
        EXPECT_EQ(bounded.duration, r.duration) << r.name;
        EXPECT_EQ(bounded.frequency, r.frequency) << r.name;
        EXPECT_EQ(bounded.frequencyEnd, r.frequencyEnd) << r.name;
        EXPECT_EQ(bounded.volume, r.volume) << r.name;
        EXPECT_EQ(bounded.repeat, r.repeat) << r.name;
        EXPECT_EQ(bounded.seed, r.seed) << r.name;
        EXPECT_LE(RecipeLength(r), 17.5) << r.name;
        total += RecipeLength(r);
    }
    // The parser's total is compared with a fresh sum over the recipes kept, so an event left out
    // must not count towards the budget. The tolerance allows for floating-point rounding.
    EXPECT_NEAR(total, bank.totalSeconds, 1e-6);
}

}  // namespace

TEST(SoundBankParser, GivesEventsAndMessagesFromTextAlone) {
    ParsedSoundBank bank = ParseSoundBank(R"({"events": {
      "Play_B": {"recipe": "bell", "repeat": 2, "duration": 1, "frequency": 880},
      "Play_A": {"recipe": "blip", "volume": 3},
      "Play_C": {"recipe": "blip", "loop": 1}
    }})");

    // Play_C is dropped because its loop is the number 1, not a boolean. The two left come out in
    // name order, Play_A first, though the text has Play_B first.
    ASSERT_EQ(bank.recipes.size(), 2u);
    EXPECT_EQ(bank.recipes[0].name, "Play_A");
    EXPECT_EQ(bank.recipes[0].volume, 1.0f);
    EXPECT_EQ(bank.recipes[1].name, "Play_B");
    EXPECT_EQ(bank.recipes[1].repeat, 2);
    // Play_B lasts 1.3 s, not 2 s: the second strike of its 1 s bell overlaps the first.
    EXPECT_NEAR(bank.totalSeconds, RecipeLength(bank.recipes[0]) + 1.3, 1e-6);
    ASSERT_EQ(bank.messages.size(), 2u);
    EXPECT_EQ(bank.messages[0].level, LogLevel::Warning);
    EXPECT_NE(bank.messages[0].text.find("'Play_A'"), std::string::npos) << bank.messages[0].text;
    EXPECT_NE(bank.messages[1].text.find("'Play_C' is left out"), std::string::npos) << bank.messages[1].text;
}

TEST(SoundBankParser, ShippedBankIsWithinEveryBound) {
    ParsedSoundBank bank = ParseSoundBank(ShippedBankText());

    // The streamed front() is evaluated only when the check fails, and then the list has a message
    // to show.
    EXPECT_TRUE(bank.messages.empty()) << bank.messages.front().text;
    EXPECT_GT(bank.recipes.size(), 50u);
    ExpectBounded(bank, "the shipped bank");
}

// Cut short at every few bytes, bytes overwritten, brackets nested past any use,
// numbers past any range: every text gives a bounded bank and never throws.
TEST(SoundBankParser, AnyTextGivesABoundedBank) {
    const std::string shipped = ShippedBankText();
    std::vector<std::string> texts;
    // The first cut is at 0, so the empty text is tried as well.
    for (size_t cut = 0; cut < shipped.size(); cut += 13) texts.push_back(shipped.substr(0, cut));
    uint32_t state = 12345;
    // A fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same damaged texts on
    // each run, so a failure can be repeated.
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    const char kNoise[] = "{}[]\":,0-9e.tfn \\";
    for (int i = 0; i < 200; ++i) {
        std::string t = shipped;
        // The -1 keeps the literal's closing NUL out of the draw. Up to four bytes change, as
        // positions may coincide.
        for (int k = 0; k < 4; ++k) t[next() % t.size()] = kNoise[next() % (sizeof kNoise - 1)];
        texts.push_back(t);
    }
    texts.push_back(R"({"events": {"A": {"recipe": "bell", "repeat": 1e308, "duration": -1e308, "frequency": 1e-320}}})");
    // These are the largest signed and unsigned 64-bit integers.
    texts.push_back(R"({"events": {"A": {"recipe": "music", "seed": 9223372036854775807, "duration": 18446744073709551615}}})");
    texts.push_back("{\"events\": {\"A\": {\"recipe\": \"blip\", \"volume\": " + std::string(50000, '[') + "}}}");
    // The doubled backslash leaves a JSON escape for NUL in the text, so no real NUL ends the C
    // string early; the bytes 1 and 127 go in raw.
    texts.push_back(std::string("{\"events\": {\"\\u0000\x01\x7f\": {\"recipe\": \"blip\"}}}"));
    for (const std::string& text : texts) {
        // The trace is cut to 60 characters because one text alone holds 50000 brackets.
        SCOPED_TRACE(text.substr(0, 60));
        ExpectBounded(ParseSoundBank(text), text.substr(0, 200));
    }
}
