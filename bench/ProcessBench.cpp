// The whole program as a child process: headless bot matches of both battle scenes,
// each run alternating with the same program's bare start-up (the yardstick: exec,
// a world, no frame, exit), several seeds, medians. Figures per scene:
//   report_sim_per_wall   simulated seconds over the wall seconds the run's report gives
//   process_sim_per_wall  simulated seconds over the child's wall time, exec to exit
//   peak_rss_mib          the child's peak resident memory (ru_maxrss)
//   match_ms, startup_ms  the match's and the bare start-up's whole process times
//   startup_rss_mib       the bare start-up's peak resident memory
// With TD_BENCH_BASELINE set to another build of the program, that build's matches
// run in turn with this one's (same seeds), and the same figures come out prefixed
// "base_", with this build's over the baseline's as "*_ratio".
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

#ifdef TD_THUMBDUEL
using Clock = std::chrono::steady_clock;

struct ChildRun {
    bool ok = false;
    std::string out;       // what it printed on stdout
    double wallMs = 0;     // fork to reaped
    double peakRssMiB = 0;
};

// Runs `program` with `args`, stdout read through a pipe, stderr thrown away.
ChildRun RunChild(const std::string& program, const std::vector<std::string>& args) {
    ChildRun run;
    std::vector<std::string> text{program};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : text) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(pipeFds[1], 1);
        dup2(null, 2);
        close(pipeFds[0]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
    run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // ru_maxrss is in KiB on Linux.
    run.peakRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// One build's figures over the seeds.
struct Figures {
    std::vector<double> reportRatio, processRatio, peakRss, matchMs, startupMs, startupRss;
};

// A match and the bare start-up of `program`; false (with `why`) when either failed.
bool MeasureSeed(const std::string& program, const std::string& scene, const std::string& bots, int seed, Figures& into,
                 std::string& why) {
    ChildRun match = RunChild(program, {"--headless", "--scene", scene, "--bots", bots, "--seed", std::to_string(seed),
                                        "--report", "-", "--log-level", "error"});
    ChildRun bare = RunChild(program, {"--headless", "--scene", scene, "--frames", "0", "--log-level", "error"});
    auto report = nlohmann::json::parse(match.out, nullptr, false);
    if (!match.ok || !bare.ok || !report.is_object()) {
        why = program + ": a run failed: " + match.out.substr(0, 200);
        return false;
    }
    double simulated = report.value("simulatedSeconds", 0.0), wall = report.value("wallSeconds", 0.0);
    into.reportRatio.push_back(wall > 0 ? simulated / wall : 0);
    into.processRatio.push_back(simulated / (match.wallMs / 1000.0));
    into.peakRss.push_back(match.peakRssMiB);
    into.matchMs.push_back(match.wallMs);
    into.startupMs.push_back(bare.wallMs);
    into.startupRss.push_back(bare.peakRssMiB);
    return true;
}

void Report(benchmark::State& state, const std::string& prefix, const Figures& f) {
    state.counters[prefix + "report_sim_per_wall"] = Median(f.reportRatio);
    state.counters[prefix + "process_sim_per_wall"] = Median(f.processRatio);
    state.counters[prefix + "peak_rss_mib"] = Median(f.peakRss);
    state.counters[prefix + "match_ms"] = Median(f.matchMs);
    state.counters[prefix + "startup_ms"] = Median(f.startupMs);
    state.counters[prefix + "startup_rss_mib"] = Median(f.startupRss);
}

void HeadlessMatchProcess(benchmark::State& state, const std::string& scene, const std::string& bots) {
    constexpr int kSeeds = 9;
    const char* baseline = std::getenv("TD_BENCH_BASELINE");
    bool compare = baseline && *baseline;
    Figures program, base;
    std::vector<double> reportRatio, processRatio, rssRatio;
    for (auto _ : state) {
        for (int seed = 1; seed <= kSeeds; ++seed) {
            std::string why;
            if (!MeasureSeed(TD_THUMBDUEL, scene, bots, seed, program, why) ||
                (compare && !MeasureSeed(baseline, scene, bots, seed, base, why))) {
                state.SkipWithError(why.c_str());
                return;
            }
            // Pair by pair, so a drift of the machine's speed cancels out.
            if (compare) {
                reportRatio.push_back(program.reportRatio.back() / base.reportRatio.back());
                processRatio.push_back(program.processRatio.back() / base.processRatio.back());
                rssRatio.push_back(program.peakRss.back() / base.peakRss.back());
            }
        }
    }
    Report(state, "", program);
    if (compare) {
        Report(state, "base_", base);
        state.counters["report_sim_per_wall_ratio"] = Median(reportRatio);
        state.counters["process_sim_per_wall_ratio"] = Median(processRatio);
        state.counters["peak_rss_ratio"] = Median(rssRatio);
    }
    state.SetLabel("medians of 9 seeds; targets: report >= 4000x, process >= 2000x, peak <= 9 MiB");
}
#endif

void BM_ProcessHeadless(benchmark::State& state, const char* scene, const char* bots) {
#ifdef TD_THUMBDUEL
    HeadlessMatchProcess(state, scene, bots);
#else
    (void)scene, (void)bots;
    state.SkipWithError("built without the thumbduel program");
#endif
}
BENCHMARK_CAPTURE(BM_ProcessHeadless, BattleScene, "BattleScene", "p1,p2")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ProcessHeadless, AIBattleScene, "AIBattleScene", "p1")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
