// The program's command line: bad input gives a clear message and exit code 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// `code` is the exit code, or -1 when the command could not be started or did not exit normally;
// `out` holds stdout and stderr together.
struct Result {
    int code;
    std::string out;
};
// `env`: NAME=value words the run gets in its environment.
Result RunProgram(const std::string& args, const std::string& env = "") {
    // The shell splits this line, so a case can quote an argument, and '' passes an empty one.
    // Error messages go to stderr, which is why 2>&1 is needed to match them in `out`.
    std::string cmd = (env.empty() ? "" : "env " + env + " ") + std::string(TD_BINARY) + " " + args + " 2>&1";
    Result r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit, so that is asked first.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
// The process id in the name keeps test processes running side by side from overwriting each
// other's files.
std::string TempFile(const std::string& name, const std::string& content) {
    auto path = std::filesystem::temp_directory_path() / ("td-cli-" + std::to_string(getpid()) + "-" + name);
    // The temporary stream closes at the end of this statement, so the content is written out
    // before the program is given the path.
    std::ofstream(path) << content;
    return path.string();
}
}  // namespace

// Each case checks the message as well as the code, since a code of 2 alone would not show that
// the intended check refused the input.
TEST(CommandLine, BadInputExitsWithTwoAndSaysWhy) {
    struct Case {
        std::string args;
        std::string expect;
    };
    // Cut off in the middle of an object, so the JSON parser itself has to fail; the next two
    // files are valid JSON with wrong content.
    std::string badJson = TempFile("bad.json", "[{\"frame\": 1, ");
    std::string badPhase = TempFile("phase.json", R"([{"frame": 1, "id": 1, "x": 5, "y": 5, "phase": "pressed"}])");
    // Uses the object form with a "touches" member, where the file above is a bare array. The
    // expected message counts entries from 0.
    std::string noY = TempFile("noy.json", R"({"touches": [{"frame": 1, "id": 1, "x": 5, "phase": "began"}]})");
    for (const Case& c : {Case{"--headless --scene NoSuchScene", "unknown scene 'NoSuchScene'"},
                          Case{"--headless --frames many", "--frames"},
                          Case{"--no-such-flag", "--no-such-flag"},
                          Case{"--seating sideways", "--seating: sideways not in {auto,side,across}"},
                          Case{"--headless --input /nonexistent/x.json", "the input file '/nonexistent/x.json' could not be read"},
                          Case{"--headless --input " + badJson, "not valid JSON"},
                          Case{"--headless --input " + badPhase, "unknown phase \"pressed\""},
                          Case{"--headless --input " + noY, "touch entry 0: is missing \"y\""}}) {
        Result r = RunProgram(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
    }
}

// Two runs with the same seed and the same touch script must print the same text, log lines
// included, up to the wall time.
TEST(CommandLine, HeadlessReportIsJsonAndRepeatable) {
    std::string script = TempFile("taps.json", R"([
        {"frame": 2, "id": 1, "x": 100, "y": 100, "phase": "began"},
        {"frame": 4, "id": 1, "x": 100, "y": 100, "phase": "ended"}])");
    Result a = RunProgram("--headless --scene Demo --frames 30 --seed 3 --input " + script + " --report -");
    Result b = RunProgram("--headless --scene Demo --frames 30 --seed 3 --input " + script + " --report -");
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_NE(a.out.find("\"frames\": 30"), std::string::npos) << a.out;
    // The wall time differs from run to run, so the text is cut where it begins. Whatever follows
    // it is not compared; without that key the whole text is.
    auto strip = [](std::string s) {
        auto at = s.find("\"wallSeconds\"");
        return at == std::string::npos ? s : s.substr(0, at);
    };
    EXPECT_EQ(strip(a.out), strip(b.out));
}

// Every case adds one bad option to an otherwise short valid run, so the refusal comes from that
// option.
TEST(CommandLine, NonFiniteOrOutOfRangeNumbersAndEmptyValuesAreRefused) {
    struct Case {
        std::string args;
        std::string expect;
    };
    // 18446744073709551616 is 2 to the power of 64, one more than an unsigned 64-bit number holds;
    // the run at the end takes the value just below it. "7x" checks that trailing characters are
    // not dropped.
    for (const Case& c : {Case{"--dt nan", "--dt"}, Case{"--dt -nan", "--dt"}, Case{"--dt inf", "--dt"}, Case{"--dt 0", "--dt"},
                          Case{"--seed -1", "--seed"}, Case{"--seed 18446744073709551616", "--seed"}, Case{"--seed 7x", "--seed"},
                          Case{"--scene ''", "--scene: an empty value"}, Case{"--bots ''", "--bots: an empty value"},
                          Case{"--report ''", "--report: an empty value"}, Case{"--input ''", "--input: an empty value"},
                          Case{"--data-dir ''", "--data-dir: an empty value"}, Case{"--bots p1,", "an empty player"},
                          Case{"--bots ,p2", "an empty player"}}) {
        Result r = RunProgram("--headless --frames 2 " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
    }
    // The largest seed is still a seed.
    EXPECT_EQ(RunProgram("--headless --frames 2 --seed 18446744073709551615").code, 0);
}

// The two codes tell the failures apart: 2 for an output path refused as bad input, 1 for a run
// whose report could not be written at its end.
TEST(CommandLine, OutputsAreCheckedBeforeTheRunAndAFailedWriteIsNoSuccess) {
    struct Case {
        std::string args;
        std::string expect;
    };
    // Three ways a path can be unusable: a missing parent folder, a path that is itself a folder,
    // and a screenshot in a missing folder.
    for (const Case& c : {Case{"--report /nonexistent/run.json", "its folder '/nonexistent' does not exist"},
                          Case{"--report " + std::filesystem::temp_directory_path().string(), "it is a folder"},
                          Case{"--screenshot /nonexistent/last.png", "--screenshot: cannot write"}}) {
        Result r = RunProgram("--headless --frames 600 " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
    }
    // A write that fails after the run (a full device) says so and is no success.
    Result full = RunProgram("--headless --frames 2 --report /dev/full");
    // On Linux /dev/full opens normally and fails on writing, so it gets past the check of the
    // path and reaches the later error.
    EXPECT_EQ(full.code, 1) << full.out;
    EXPECT_NE(full.out.find("the report could not be written"), std::string::npos) << full.out;
}

TEST(CommandLine, OnlineSettingsComeFromFlagsOrTheEnvironment) {
    struct Case {
        std::string env;
        std::string args;
        int code;
        std::string expect;  // in the output, or "" for a clean run
    };
    // The environment cases expect the flag's name in the message, so a value from either source
    // must meet the same check. Port 99999 lies above 65535, the highest there is. The last case
    // has valid settings and must exit with 0.
    const Case cases[] = {
        {"", "--version-url ftp://example.org/v1", 2, "--version-url: an http:// or https:// address is needed"},
        {"", "--push-broker host:99999", 2, "--push-broker: host or host:port"},
        {"", "--google-play-url javascript:alert", 2, "must be http:// or https:// addresses"},
        {"THUMBDUEL_VERSION_URL=file:///etc", "", 2, "--version-url: an http:// or https:// address is needed"},
        {"THUMBDUEL_PUSH_BROKER=a:b", "", 2, "--push-broker"},
        {"", "--player-name Ann --push-broker 127.0.0.1:1 --cloud-postgres 'password=hunter2'", 0, ""},
    };
    for (const Case& c : cases) {
        // Info level is asked for so that a setting written to the log at that level would show up
        // in the search for the password below.
        Result r = RunProgram("--headless --frames 1 --log-level info " + c.args, c.env);
        EXPECT_EQ(r.code, c.code) << c.env << " " << c.args << "\n" << r.out;
        if (!c.expect.empty()) {
            EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
        }
        // No setting's secret is ever echoed.
        EXPECT_EQ(r.out.find("hunter2"), std::string::npos) << r.out;
    }
}
