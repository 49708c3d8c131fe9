// Whole matches played headless by both bots, through the real program.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>

namespace {

// Runs a shell command; its exit status and what it printed.
std::pair<int, std::string> RunCommand(const std::string& command) {
    // Collects standard output only; a command that wants its error messages included has to
    // redirect them itself.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, out};
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    // pclose waits for the command and returns a raw wait status, which must be decoded. A command
    // killed by a signal has no exit code and is reported as -1, like one that could not be
    // started.
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace

TEST(MatchSimulation, BotsPlayAWholeMatchToTheCelebration) {
    // The report goes to standard output and is parsed whole, so stray text there would break the
    // parsing.
    auto [status, out] = RunCommand(std::string(TD_BINARY) + " --headless --scene BattleScene --bots p1,p2 --seed 7 --report - --log-level error");
    ASSERT_EQ(status, 0) << out;
    nlohmann::json report = nlohmann::json::parse(out);
    const auto& match = report["match"];
    ASSERT_FALSE(match["rounds"].empty());
    std::string winner = match["winner"];
    EXPECT_TRUE(winner == "P1" || winner == "P2") << winner;
    // The winner needs more than 2 points, so a single knock-out, worth 2, cannot end a match.
    EXPECT_GT(std::max(match["p1Points"].get<int>(), match["p2Points"].get<int>()), 2);
    EXPECT_EQ(report["counters"]["matchesFinished"], 1);
    EXPECT_EQ(report["log"]["error"], 0);
    // Every round reloads the battle scene, and the ready-up ran once.
    EXPECT_EQ(report["sceneLoads"].size(), match["rounds"].size());
    EXPECT_TRUE(report["gameState"]["readiedUp"].get<bool>());
}

TEST(MatchSimulation, AHandfulOfSeedsFollowTheRules) {
    namespace fs = std::filesystem;
    fs::path build = fs::path(TD_BINARY).parent_path();
    fs::path script = fs::path(TD_SOURCE_DIR) / "tools" / "simulate-matches";
    auto [status, out] = RunCommand("python3 " + script.string() + " --build " + build.string() + " --seeds 6 --first 11 2>&1");
    EXPECT_EQ(status, 0) << out;
    // The exit status alone does not show how many matches ran; the summary must account for all
    // six seeds.
    EXPECT_NE(out.find("6 sound, 0 with problems"), std::string::npos) << out;
}
