// Stopping the program from outside: SIGTERM and SIGINT end a run at the next frame,
// headless or in a window, even while the sound worker is busy with a bank of
// extreme values; the store is closed and the report written as on a normal quit,
// and the exit code is 128 plus the signal's number.
#include "tests/platform/sound/InstalledProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace td::testing;

namespace {

// Every value far past what a game sound needs: hours of music, thousands of bell
// strikes, a count past any integer, a noise burst of months.
const char* const kExtremeBank = R"({"events": {
  "Play_Lobby_Music": {"bus": "music", "recipe": "music", "loop": true, "duration": 86400, "frequency": 1e9,
                       "seed": -7, "volume": 1e30},
  "Play_Bell_Forever": {"recipe": "bell", "duration": 600, "repeat": 2000, "frequency": 880},
  "Play_Bell_Countless": {"recipe": "bell", "repeat": 1e15, "frequency": 1e-3},
  "Play_Long_Noise": {"recipe": "noise", "duration": 1e7, "frequency": 3000}
}})";

constexpr int64_t kEndlessFrames = 100000000;

}  // namespace

TEST(StopSignals, StopSignalEndsTheRunWithItsNormalCleanup) {
    struct Case {
        int signal;
        bool window;
    };
    for (Case c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGTERM, true}, Case{SIGINT, true}}) {
        SCOPED_TRACE(std::string(c.signal == SIGTERM ? "SIGTERM" : "SIGINT") + (c.window ? ", window" : ", headless"));
        ScratchDir scratch("signal");
        fs::path program = PlaceProgram(scratch.path());
        WriteText(InstalledBankPath(scratch.path()), kExtremeBank);
        fs::path report = scratch.path() / "report.json", data = scratch.path() / "data";
        ProgramLaunch launch{program,
                             {"--frames", std::to_string(kEndlessFrames), "--data-dir", data.string(), "--report",
                              report.string(), "--log-level", "info"},
                             scratch.path(), {}, {}};
        if (c.window) launch.env = WindowlessDrivers();
        else launch.args.insert(launch.args.begin(), "--headless");

        ChildProgram child(launch);
        ASSERT_TRUE(child.started());
        // The first info line comes from the running game: frames are being played.
        ASSERT_TRUE(child.WaitForErr("[info]", 60)) << child.ErrSoFar();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto sent = std::chrono::steady_clock::now();
        child.Signal(c.signal);
        ProgramResult result = child.Wait(30);
        double stopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();

        ASSERT_FALSE(result.timedOut) << "still running 30 s after the signal\n" << result.err;
        EXPECT_EQ(result.signal, 0) << "ended by the signal itself, without its cleanup";
        EXPECT_EQ(result.exitCode, 128 + c.signal) << result.err;
        EXPECT_LT(stopSeconds, 5.0) << result.err;
        nlohmann::json r = ReadReport(report);
        ASSERT_TRUE(r.is_object()) << "no report written\n" << result.err;
        EXPECT_GT(r.value("frames", int64_t{0}), 0);
        EXPECT_LT(r.value("frames", kEndlessFrames), kEndlessFrames);
        // The store was closed: SQLite removes its write-ahead log on a clean close.
        EXPECT_TRUE(fs::exists(data / "store.sqlite"));
        EXPECT_FALSE(fs::exists(data / "store.sqlite-wal")) << "the store was not closed";
    }
}
