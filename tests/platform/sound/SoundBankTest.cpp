// Reading a damaged sound bank: each event is checked on its own, a wrongly typed
// field leaves out only its event, values past what a game sound needs are clamped,
// and the bank as a whole stays within its event count and its seconds of sound.
// And where the program looks for the shipped bank.
#include "platform/core/Log.h"
#include "platform/sound/SoundBank.h"
#include "tests/platform/sound/InstalledProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace td;
namespace fs = std::filesystem;
using td::testing::ScratchDir;
using td::testing::WriteText;

namespace {

// A bank of a good event "Play_Good" beside "Play_Bad" with the given fields.
std::string BankWith(const std::string& badFields) {
    // The fields are pasted in as raw JSON text, so a case writes them comma-separated and without
    // braces. The three braces at the end close "Play_Bad", the events and the whole bank, in that
    // order.
    return R"({"events": {"Play_Good": {"recipe": "blip", "frequency": 440, "duration": 0.1},
                          "Play_Bad": {)" + badFields + "}}}";
}

// Only the echo is off: entries are still recorded, and the tests count them. Each case takes a
// new log, so its counts start at zero and a warning from one case can't be counted in the next.
LogBook QuietLog() {
    LogBook log;
    log.echo = false;
    return log;
}

}  // namespace

TEST(SoundBank, WrongTypedFieldLeavesOutOnlyItsEvent) {
    struct Case {
        const char* field;
        const char* fields;
    };
    // Apart from its wrongly typed field each event names a known recipe, except in the case where
    // the recipe itself is wrong, so the type alone must get it left out. Near misses count as
    // wrong too: the text "2" is not read as a number, and a null is not treated as a field left
    // out.
    for (const Case& c : {Case{"bus", R"("recipe": "blip", "bus": 3)"}, Case{"recipe", R"("recipe": true)"},
                          Case{"loop", R"("recipe": "blip", "loop": "yes")"}, Case{"volume", R"("recipe": "blip", "volume": "loud")"},
                          Case{"duration", R"("recipe": "blip", "duration": [1])"},
                          Case{"frequency", R"("recipe": "blip", "frequency": {"hz": 440})"},
                          Case{"frequencyEnd", R"("recipe": "sweep", "frequencyEnd": null)"},
                          Case{"repeat", R"("recipe": "bell", "repeat": "2")"}, Case{"seed", R"("recipe": "music", "seed": false)"},
                          Case{"stops", R"("recipe": "stop", "stops": 1)"}}) {
        SCOPED_TRACE(c.fields);
        LogBook log = QuietLog();

        auto bank = SoundBank::FromJson(BankWith(c.fields), log);

        EXPECT_TRUE(bank->Has("Play_Good"));
        EXPECT_FALSE(bank->Has("Play_Bad"));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // Exactly one warning also shows that "Play_Good" caused none. The test must stop here if
        // the count is off, since the next line takes the last log entry and an empty log has
        // none.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        const std::string& warning = log.Entries().back().text;
        EXPECT_NE(warning.find("'Play_Bad'"), std::string::npos) << warning;
        // The quotes are part of the search: with them "frequency" does not match inside
        // "frequencyEnd".
        EXPECT_NE(warning.find("\"" + std::string(c.field) + "\""), std::string::npos) << warning;
    }
}

TEST(SoundBank, EventThatIsNotUsableIsLeftOutByName) {
    // The types are right here but the contents are not: no recipe, an unknown recipe, an unknown
    // bus, and a stop that does not say what it stops.
    for (const char* fields : {R"("bus": "music")", R"("recipe": "kazoo")", R"("recipe": "blip", "bus": "sfx")",
                               R"("recipe": "stop")"}) {
        SCOPED_TRACE(fields);
        LogBook log = QuietLog();

        auto bank = SoundBank::FromJson(BankWith(fields), log);

        EXPECT_TRUE(bank->Has("Play_Good"));
        EXPECT_FALSE(bank->Has("Play_Bad"));
        EXPECT_EQ(log.CountText("'Play_Bad'", LogLevel::Warning, true), 1);
    }
    LogBook log = QuietLog();
    // Entries that are not objects have no fields to check, yet they too are left out by name and
    // do not spoil the bank. "Play_Good" gives only its recipe here, so the other fields are
    // optional.
    auto bank = SoundBank::FromJson(R"({"events": {"Play_Good": {"recipe": "blip"}, "Play_List": [1], "Play_Null": null}})", log);
    EXPECT_TRUE(bank->Has("Play_Good"));
    EXPECT_EQ(bank->all().size(), 1u);
    EXPECT_EQ(log.CountText("'Play_List'", LogLevel::Warning, true), 1);
    EXPECT_EQ(log.CountText("'Play_Null'", LogLevel::Warning, true), 1);
}

TEST(SoundBank, NotABankGivesOneErrorAndNoEvents) {
    // The texts fail at different depths: nothing to parse, broken or cut off JSON, valid JSON
    // whose root is not an object, and an object whose events are missing or not an object. The
    // last one opens 100000 arrays, which could exhaust the stack of a parser that recurses for
    // each level without a limit.
    const std::string texts[] = {"", "not json", "{\"events\": {\"Play_Good\": ", "[1, 2]", "{\"events\": []}", "{\"events\": 3}",
                                 "{\"sounds\": {}}", "null", "\"events\"", std::string(100000, '[')};
    for (const std::string& text : texts) {
        // Cut to 40 characters so that a failure on the 100000-character text stays readable.
        SCOPED_TRACE(text.substr(0, 40));
        LogBook log = QuietLog();

        auto bank = SoundBank::FromJson(text, log);

        EXPECT_TRUE(bank->all().empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}

// Every value is held to what a game sound needs (the bounds of SoundRecipe.h):
// past a bound the value is clamped to it, with a warning naming event and field.
TEST(SoundBank, OutOfRangeValuesAreClampedWithAWarning) {
    struct Case {
        const char* fields;
        const char* field;
        double expected;
    };
    // A field name not listed falls through to the seed, so a case for a new field needs its own
    // line here or it would compare the wrong value.
    auto valueOf = [](const SoundRecipe& r, const std::string& field) -> double {
        if (field == "duration") return r.duration;
        if (field == "frequency") return r.frequency;
        if (field == "frequencyEnd") return r.frequencyEnd;
        if (field == "volume") return r.volume;
        if (field == "repeat") return r.repeat;
        return r.seed;
    };
    // The bounds depend on the recipe: 4 s is the longest bell, while music runs from 2 to 16 s.
    // Some values don't fit a narrower type and must be clamped before they are converted: 1e300
    // is past a float's range, and 18446744073709551615 wrapped into an int would be -1 and end up
    // at 1 instead of 32. A repeat of 2.6 lies within its bounds but is rounded to 3, which also
    // has to give the warning.
    const Case cases[] = {
        {R"("recipe": "blip", "duration": 3600)", "duration", 4},
        {R"("recipe": "bell", "duration": 1e300)", "duration", 4},
        {R"("recipe": "noise", "duration": 0)", "duration", 0.02},
        {R"("recipe": "music", "duration": 86400)", "duration", 16},
        {R"("recipe": "music", "duration": 0.5)", "duration", 2},
        {R"("recipe": "blip", "frequency": 1e9)", "frequency", 20000},
        {R"("recipe": "blip", "frequency": -5)", "frequency", 20},
        {R"("recipe": "sweep", "frequencyEnd": 1e6)", "frequencyEnd", 20000},
        {R"("recipe": "blip", "volume": 1e30)", "volume", 1},
        {R"("recipe": "blip", "volume": -1)", "volume", 0},
        {R"("recipe": "bell", "repeat": 1e15)", "repeat", 32},
        {R"("recipe": "bell", "repeat": 18446744073709551615)", "repeat", 32},
        {R"("recipe": "bell", "repeat": -3)", "repeat", 1},
        {R"("recipe": "bell", "repeat": 2.6)", "repeat", 3},
        {R"("recipe": "music", "seed": -7)", "seed", 0},
        {R"("recipe": "music", "seed": 1e12)", "seed", 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        LogBook log = QuietLog();

        auto bank = SoundBank::FromJson(BankWith(c.fields), log);

        const SoundRecipe* bad = bank->Find("Play_Bad");
        ASSERT_NE(bad, nullptr) << "an out-of-range value leaves its event in, clamped";
        // The tolerance is for values such as 0.02 that have no exact binary form and differ
        // slightly between float and double.
        EXPECT_NEAR(valueOf(*bad, c.field), c.expected, 1e-6);
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        const std::string& warning = log.Entries().back().text;
        EXPECT_NE(warning.find("'Play_Bad'"), std::string::npos) << warning;
        EXPECT_NE(warning.find("\"" + std::string(c.field) + "\""), std::string::npos) << warning;
    }
}

// Bells of 4 s rung 32 times last 4 + 31 x 0.3 = 13.3 s each; the bank's sounds
// together may last 300 s. The short effects go in first, then as many bells as fit.
TEST(SoundBank, EventsPastTheBanksSoundBudgetAreLeftOut) {
    std::string text = R"({"events": {)";
    // The bells alone ask for 25 x 13.3 = 332.5 s, more than the bank may hold, while the five
    // blips take 0.5 s together. That leaves 299.5 s, room for 22 bells (292.6 s), so 3 are left
    // out.
    constexpr int kBells = 25, kBlips = 5;
    // Counting from 10 gives every name two digits, so the order of the names is also the order of
    // the numbers.
    for (int i = 0; i < kBells; ++i)
        text += "\"Play_Bell_" + std::to_string(10 + i) + "\": {\"recipe\": \"bell\", \"duration\": 4, \"repeat\": 32},";
    for (int i = 0; i < kBlips; ++i) text += "\"Play_Blip_" + std::to_string(i) + "\": {\"recipe\": \"blip\", \"duration\": 0.1},";
    // Each event was written with a comma after it. The last comma is overwritten by the brace
    // that closes the events, and the next line closes the bank.
    text.back() = '}';
    text += "}";
    LogBook log = QuietLog();

    auto bank = SoundBank::FromJson(text, log);

    const int bellsThatFit = static_cast<int>(std::floor((300 - kBlips * 0.1) / 13.3));
    int bells = 0, blips = 0;
    for (auto& [name, r] : bank->all()) (r.recipe == "bell" ? bells : blips) += 1;
    EXPECT_EQ(blips, kBlips);
    EXPECT_EQ(bells, bellsThatFit);
    EXPECT_EQ(log.Count(LogLevel::Warning), kBells - bellsThatFit);
    // Each bell is accounted for one way or the other: in the bank without a warning, or left out
    // with exactly one that names it.
    for (int i = 0; i < kBells; ++i) {
        std::string name = "Play_Bell_" + std::to_string(10 + i);
        EXPECT_EQ(log.CountText("'" + name + "'", LogLevel::Warning, true), bank->Has(name) ? 0 : 1) << name;
    }
}

// Stops are used so that the event count is the limit reached, not the seconds of sound. Of 1100
// events 1024 stay, and the single warning gives the remaining 76 as a number instead of naming
// each. Numbering from 10000 keeps the names equally long, so Stop_10000 comes first and
// Stop_11099 last.
TEST(SoundBank, EventsPastTheEventLimitAreLeftOutWithOneWarning) {
    std::string text = R"({"events": {)";
    for (int i = 0; i < 1100; ++i) text += "\"Stop_" + std::to_string(10000 + i) + "\": {\"recipe\": \"stop\", \"stops\": \"X\"},";
    text.back() = '}';
    text += "}";
    LogBook log = QuietLog();

    auto bank = SoundBank::FromJson(text, log);

    EXPECT_EQ(bank->all().size(), 1024u);
    EXPECT_TRUE(bank->Has("Stop_10000"));
    EXPECT_FALSE(bank->Has("Stop_11099"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.CountText("76 past the first 1024", LogLevel::Warning, true), 1);
}

TEST(SoundBank, FindsTheSourceTreesBankOnlyFromItsOwnBuildFolder) {
    const fs::path sourceBank = (fs::path(TD_SOURCE_DIR) / "assets/soundbank.json").lexically_normal();
    ScratchDir scratch("search");
    const fs::path& root = scratch.path();
    // CMake records the source folder of a build in CMAKE_HOME_DIRECTORY. The other lines make
    // sure the entry is found among its neighbours, not just at the top of the file.
    auto cacheNaming = [](const fs::path& source) {
        return "# This is the CMakeCache file.\nCMAKE_BUILD_TYPE:STRING=Debug\nCMAKE_HOME_DIRECTORY:INTERNAL=" + source.string() + "\n";
    };
    WriteText(root / "ours/CMakeCache.txt", cacheNaming(TD_SOURCE_DIR));
    WriteText(root / "theirs/CMakeCache.txt", cacheNaming(root / "another-source"));
    WriteText(root / "installed/share/thumbduel/assets/soundbank.json", "{}");
    // This folder qualifies in both ways, with an installed bank and a cache naming this source
    // tree, so its case shows which of the two wins.
    WriteText(root / "installed/bin/CMakeCache.txt", cacheNaming(TD_SOURCE_DIR));
    struct Case {
        fs::path program;
        fs::path found;  // empty: none
    };
    const Case cases[] = {
        {TD_BINARY, sourceBank},                      // the build folder tests run from
        {root / "ours/thumbduel", sourceBank},        // another build folder of this source tree
        {root / "ours/sub/thumbduel", {}},            // below a build folder is not in it
        {root / "theirs/thumbduel", {}},              // a build folder of another source tree
        {root / "copied/thumbduel", {}},              // a copy with nothing beside it
        {root / "installed/bin/thumbduel", root / "installed/share/thumbduel/assets/soundbank.json"},  // install first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.string());

        // The thumbduel programs under the scratch folder are never created: the search goes by
        // the path it is given and the folders around it.
        SoundBank::Search search = SoundBank::Locate(c.program);

        EXPECT_EQ(search.found, c.found.string());
        ASSERT_FALSE(search.looked.empty());
        // The install location heads the list even when no bank is found there. For a program in
        // installed/bin it is installed/share/thumbduel/assets/soundbank.json, compared in normal
        // form without the "..".
        EXPECT_EQ(search.looked.front(), (c.program.parent_path() / "../share/thumbduel/assets/soundbank.json").lexically_normal().string());
    }
}
