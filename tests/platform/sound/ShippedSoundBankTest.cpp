// The program and its sound bank, run as a player would run it: the installed
// layout finds its bank, a missing or damaged bank is said once and the game plays
// on in silence, a bank that is not a plain file is refused without waiting on it,
// and a wrongly typed field costs only its own event, headless and in a window.
#include "tests/platform/sound/InstalledProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using namespace td::testing;

namespace {

// The menu posts its music within the first second: the run to watch for it.
const std::vector<std::string> kMenuSecond = {"--headless", "--frames", "60", "--report"};

// A short looping tone for the menu music, made on the spot when posted.
const char* const kMenuBank = R"({"events": {
  "Play_Lobby_Music": {"bus": "music", "recipe": "blip", "frequency": 440, "duration": 0.5, "loop": true, "volume": 1}
}})";

// Runs the headless program at `program` for a second of menu and reads its report.
struct MenuRun {
    ProgramResult result;
    nlohmann::json report;
};
MenuRun RunMenuSecond(const fs::path& program, const fs::path& scratch, const fs::path& workingDir) {
    fs::path report = scratch / "report.json";
    fs::remove(report);
    ProgramLaunch launch{program, kMenuSecond, workingDir, {}, scratch / "stderr.txt"};
    launch.args.push_back(report.string());
    MenuRun run;
    run.result = RunProgram(launch, 60);
    run.report = ReadReport(report);
    return run;
}

}  // namespace

TEST(ShippedSoundBank, InstalledProgramReadsTheBankOfItsOwnInstall) {
    ScratchDir scratch("installed");
    fs::path program = PlaceProgram(scratch.path());
    // Only this bank has "Play_Marker", whose volume is clamped with a warning
    // naming it: the warning shows which bank was read. The menu's dialogue
    // sounds are there so that no other event is missing.
    WriteText(InstalledBankPath(scratch.path()), R"({"events": {
      "Play_Lobby_Music": {"bus": "music", "recipe": "blip", "duration": 0.5, "loop": true},
      "Play_Bubble_Dialogue": {"recipe": "blip", "loop": true},
      "Stop_Bubble_Dialogue": {"recipe": "stop", "stops": "Play_Bubble_Dialogue"},
      "Play_Marker": {"recipe": "blip", "volume": 2}
    }})");
    // A folder of someone else's assets as the working folder: never read.
    fs::path elsewhere = scratch.path() / "elsewhere";
    WriteText(elsewhere / "assets/soundbank.json", "not a bank");

    MenuRun run = RunMenuSecond(program, scratch.path(), elsewhere);

    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_NE(run.result.err.find("'Play_Marker'"), std::string::npos) << run.result.err;
    EXPECT_EQ(LogCount(run.report, "error"), 0) << run.result.err;
    EXPECT_EQ(LogCount(run.report, "warning"), 1) << run.result.err;
    EXPECT_EQ(PostsOf(run.report, "Play_Lobby_Music"), 1);
}

TEST(ShippedSoundBank, MissingBankIsSaidOnceAndTheGamePlaysSilent) {
    ScratchDir scratch("missing");
    fs::path program = PlaceProgram(scratch.path());
    // Banks in the wrong places: beside the install, in a folder above, in the
    // working folder. None of them belongs to this install.
    WriteText(scratch.path() / "assets/soundbank.json", kMenuBank);
    WriteText(scratch.path() / "bin/assets/soundbank.json", kMenuBank);
    WriteText(scratch.path() / "work/assets/soundbank.json", kMenuBank);

    MenuRun run = RunMenuSecond(program, scratch.path(), scratch.path() / "work");

    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(LogCount(run.report, "error"), 1) << run.result.err;
    EXPECT_NE(run.result.err.find("No sound bank"), std::string::npos) << run.result.err;
    EXPECT_NE(run.result.err.find(InstalledBankPath(scratch.path()).string()), std::string::npos)
        << "the error names where it looked\n" << run.result.err;
    EXPECT_EQ(PostsOf(run.report, "Play_Lobby_Music"), 0) << "a bank from another folder was played";
    EXPECT_EQ(LogCount(run.report, "warning"), 0) << "the missing bank is told once, not once per event\n" << run.result.err;
}

TEST(ShippedSoundBank, CMakeInstallPutsTheProgramBesideItsBank) {
    ScratchDir scratch("cmake-install");
    fs::path buildDir = fs::path(TD_BINARY).parent_path();
    fs::path prefix = scratch.path() / "prefix";
    std::string command = "cmake --install '" + buildDir.string() + "' --prefix '" + prefix.string() + "' > '" +
                          (scratch.path() / "install.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(scratch.path() / "install.txt");
    ASSERT_TRUE(fs::is_regular_file(prefix / "bin/thumbduel")) << ReadText(scratch.path() / "install.txt");
    ASSERT_TRUE(fs::is_regular_file(InstalledBankPath(prefix))) << ReadText(scratch.path() / "install.txt");

    EXPECT_EQ(ReadText(InstalledBankPath(prefix)), ReadText(fs::path(TD_SOURCE_DIR) / "assets/soundbank.json"));

    // Nothing but the install: with its bank in place the menu plays, without it
    // the program says where it looked.
    MenuRun run = RunMenuSecond(prefix / "bin/thumbduel", scratch.path(), scratch.path());
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(LogCount(run.report, "error"), 0) << run.result.err;
    EXPECT_EQ(LogCount(run.report, "warning"), 0) << run.result.err;
    EXPECT_EQ(PostsOf(run.report, "Play_Lobby_Music"), 1);

    fs::remove(InstalledBankPath(prefix));
    MenuRun without = RunMenuSecond(prefix / "bin/thumbduel", scratch.path(), scratch.path());
    ASSERT_EQ(without.result.exitCode, 0) << without.result.err;
    EXPECT_EQ(LogCount(without.report, "error"), 1) << without.result.err;
    EXPECT_NE(without.result.err.find(InstalledBankPath(prefix).string()), std::string::npos) << without.result.err;
    EXPECT_EQ(PostsOf(without.report, "Play_Lobby_Music"), 0);
}

TEST(ShippedSoundBank, BankThatIsNotAPlainFileIsRefusedAtOnce) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& bank)> make;
        const char* expect;
    };
    const Case cases[] = {
        {"a FIFO nobody writes to", [](const fs::path& bank) { ASSERT_EQ(::mkfifo(bank.c_str(), 0644), 0) << std::strerror(errno); },
         "not a regular file"},
        {"an endless device", [](const fs::path& bank) { fs::create_symlink("/dev/zero", bank); }, "not a regular file"},
        {"a folder", [](const fs::path& bank) { fs::create_directory(bank); }, "not a regular file"},
        // Valid JSON, padded past the size limit.
        {"a 2 MiB file", [](const fs::path& bank) { WriteText(bank, std::string(kMenuBank) + std::string(2u << 20, ' ')); },
         "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch("bank-kind");
        fs::path program = PlaceProgram(scratch.path());
        fs::path bank = InstalledBankPath(scratch.path());
        fs::create_directories(bank.parent_path());
        c.make(bank);

        MenuRun run = RunMenuSecond(program, scratch.path(), scratch.path());

        EXPECT_FALSE(run.result.timedOut) << "the program waited on the bank";
        ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
        EXPECT_EQ(LogCount(run.report, "error"), 1) << run.result.err;
        EXPECT_NE(run.result.err.find(c.expect), std::string::npos) << run.result.err;
        EXPECT_NE(run.result.err.find(bank.string()), std::string::npos) << run.result.err;
        EXPECT_EQ(LogCount(run.report, "warning"), 0) << run.result.err;
        EXPECT_EQ(PostsOf(run.report, "Play_Lobby_Music"), 0);
    }
}

TEST(ShippedSoundBank, BankThatIsNotABankLogsOneErrorAndTheGamePlaysSilent) {
    for (const char* text : {"", "not json at all", "{\"events\": {", "[1, 2, 3]", "{\"events\": []}",
                             "{\"sounds\": {\"Play_Lobby_Music\": {}}}", "{\"events\": null}", "42"}) {
        SCOPED_TRACE(text);
        ScratchDir scratch("not-a-bank");
        fs::path program = PlaceProgram(scratch.path());
        WriteText(InstalledBankPath(scratch.path()), text);

        MenuRun run = RunMenuSecond(program, scratch.path(), scratch.path());

        ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
        EXPECT_EQ(LogCount(run.report, "error"), 1) << run.result.err;
        EXPECT_NE(run.result.err.find("sound bank"), std::string::npos) << run.result.err;
        EXPECT_EQ(LogCount(run.report, "warning"), 0) << run.result.err;
        EXPECT_EQ(PostsOf(run.report, "Play_Lobby_Music"), 0);
    }
}

// The wrong JSON type in one event's field, headless and with a window: the run
// ends normally, a warning names the event and the field, and the other event plays
// (in the window through the disk audio driver, whose file must hold real sound).
TEST(ShippedSoundBank, WrongTypedFieldLeavesOutItsEventInEveryMode) {
    const char* const bank = R"({"events": {
      "Play_Lobby_Music": {"bus": "music", "recipe": "blip", "frequency": 440, "duration": 0.5, "loop": true, "volume": 1},
      "Play_Broken": {"recipe": "bell", "frequency": 880, "volume": "loud"}
    }})";
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "headless");
        ScratchDir scratch("wrong-type");
        fs::path program = PlaceProgram(scratch.path());
        WriteText(InstalledBankPath(scratch.path()), bank);
        fs::path report = scratch.path() / "report.json", audio = scratch.path() / "audio.raw";
        ProgramLaunch launch{program, {"--frames", "240", "--dt", "0.0166667", "--report", report.string()}, scratch.path(), {}, {}};
        if (window) {
            launch.env = WindowlessDrivers();
            launch.env.push_back({"SDL_AUDIODRIVER", "disk"});
            launch.env.push_back({"SDL_DISKAUDIOFILE", audio.string()});
        } else {
            launch.args.insert(launch.args.begin(), "--headless");
        }

        ProgramResult result = RunProgram(launch, 120);

        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("'Play_Broken'"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("\"volume\""), std::string::npos) << result.err;
        nlohmann::json r = ReadReport(report);
        EXPECT_EQ(LogCount(r, "error"), 0) << result.err;
        if (!window) {
            EXPECT_EQ(PostsOf(r, "Play_Lobby_Music"), 1);
            continue;
        }
        std::string pcm = ReadText(audio);
        size_t loud = 0;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
            int16_t s;
            std::memcpy(&s, &pcm[i], 2);
            loud += std::abs(static_cast<int>(s)) > 1000;
        }
        EXPECT_GT(loud, 2000u) << "the menu music made no sound (" << pcm.size() / 2 << " samples written)";
    }
}
