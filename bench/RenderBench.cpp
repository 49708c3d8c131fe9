// The desktop renderer against a bare loop, side by side in one run: frame time of
// the battle scene at 1280x720 (the whole frame: events, the world's step, drawing,
// glow, UI, swap, finish) next to td_bare_gl_loop (clear, 200 lit cubes, swap), with
// the players seated across (the phone's layout) and side by side (the game's
// 640x1440 screen drawn off the window and copied into it), and the cold start of
// the program to its first frame beside the bare loop's own.
// Run it under Xvfb:
//   xvfb-run -a -s '-screen 0 1280x720x24' build/td_bench --benchmark_filter=Render
// Without a display it uses SDL's offscreen driver.
#ifdef TD_HAVE_SDL

#include "app/Bots.h"
#include "bench/AllocationCounter.h"
#include "match/GameController.h"
#include "platform/core/World.h"
#include "platform/sdl/DesktopSession.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sound/SoundBank.h"
#include "scenes/Scenes.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void ChooseDrivers() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::string BattleOrDemo(td::World& world) {
    return world.scenes().IsRegistered("BattleScene") ? "BattleScene" : "Demo";
}

// Runs a command and returns what it printed (stdout and stderr).
std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

double NumberAfter(const std::string& text, const std::string& key) {
    size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size());
}

// Wall and CPU (all threads, the software rasteriser's included) milliseconds per frame.
struct FrameCost {
    double wallMs = -1, cpuMs = -1;
};

FrameCost BareLoop(int frames) {
#ifdef TD_BARE_GL_LOOP
    std::string out = Capture(std::string(TD_BARE_GL_LOOP) + " " + std::to_string(frames) + " 1280 720");
    return {NumberAfter(out, "ms_per_frame="), NumberAfter(out, "cpu_ms_per_frame=")};
#else
    (void)frames;
    return {};
#endif
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU time of the calling thread: the game's step and the driver's work on the
// main thread (a software rasteriser shades vertices and sets up triangles there).
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void RenderBattleSceneFrame(benchmark::State& state, td::SeatingChoice seating) {
    ChooseDrivers();
    td::World world(1);
    world.log().echo = false;
    td::RegisterScenes(world.scenes());
    std::string scene = BattleOrDemo(world);
    td::DesktopOptions options;
    options.width = 1280;
    options.height = 720;
    options.fixedDt = 1.0 / 60;
    options.startScene = scene;
    options.seating = seating;
    options.bank = td::SoundBank::Load(td::SoundBank::DefaultPath(), world.log());
    // Two seeded bots ready up and fight, so the frames measured are of a round in play.
    std::vector<std::unique_ptr<td::InputSource>> bots;
    std::string error;
    if (td::MakeBots("p1,p2", 1, world, bots, error))
        for (auto& b : bots) world.AddInputSource(b.get());
    td::DesktopSession session(world);
    session.vsync = false;
    session.frameCap = 0;
    if (!session.Open(options)) {
        state.SkipWithError("no window");
        return;
    }
    // Warm up into the fight: past the ready-up and the round cards, 3 s into the
    // round's clock (the demo scene has no clock: a fixed 480 frames).
    for (int i = 0; i < 3600; ++i) {
        session.Frame();
        auto* clock = world.FindObjectOfType<td::GameController>();
        if (i >= 480 && (!clock || (clock->startTimer && clock->currentTime < clock->startTime - 3))) break;
    }
    glFinish();
    // The machine may be shared: the game's frames and the bare loop take turns in
    // blocks of 200 frames, and the medians are compared.
    constexpr int kBlock = 200;
    std::vector<double> gameWall, gameCpu, bareWall, bareCpu, mainCpu;
    auto runBare = [&] {
        FrameCost bare = BareLoop(kBlock);
        bareWall.push_back(bare.wallMs);
        bareCpu.push_back(bare.cpuMs);
    };
    double blockSeconds = 0, blockCpu = CpuSeconds(), blockMain = ThreadCpuMs();
    int inBlock = 0;
    int skyRedraws = 0;
    // Heap allocations in the game's frames (the driver's included), not in the bare loop's.
    uint64_t allocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        uint64_t allocsBefore = td::bench::AllocationCount();
        session.Frame();
        glFinish();
        allocations += td::bench::AllocationCount() - allocsBefore;
        skyRedraws += session.renderer().stats().skyLayerDraws;
        blockSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        if (++inBlock == kBlock) {
            state.PauseTiming();
            gameWall.push_back(blockSeconds * 1000.0 / kBlock);
            gameCpu.push_back((CpuSeconds() - blockCpu) * 1000.0 / kBlock);
            mainCpu.push_back((ThreadCpuMs() - blockMain) / kBlock);
            runBare();
            blockSeconds = 0;
            inBlock = 0;
            blockCpu = CpuSeconds();
            blockMain = ThreadCpuMs();
            state.ResumeTiming();
        }
    }
    const td::RenderStats& stats = session.renderer().stats();
    state.counters["meshes"] = stats.instances;
    state.counters["triangles"] = stats.triangles;
    state.counters["draws"] = stats.meshDraws + stats.uiDrawCalls;
    // Frames whose backdrop had to be drawn again (the cameras moved or the sky changed).
    state.counters["sky_redraws"] = skyRedraws;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    session.Close();
    for (auto& b : bots) world.RemoveInputSource(b.get());
    double ms = Median(gameWall), bare = Median(bareWall), cpu = Median(gameCpu), bareC = Median(bareCpu);
    state.counters["frame_ms"] = ms;
    state.counters["bare_loop_ms"] = bare;
    state.counters["ratio"] = bare > 0 ? ms / bare : -1;
    state.counters["frame_cpu_ms"] = cpu;
    state.counters["bare_cpu_ms"] = bareC;
    state.counters["cpu_ratio"] = bareC > 0 ? cpu / bareC : -1;
    state.counters["main_thread_cpu_ms"] = Median(mainCpu);
    state.SetLabel(scene + (seating == td::SeatingChoice::SideBySide ? " side by side" : "") +
                   " in play vs bare loop, medians of 200-frame blocks (target ratio <= 1.5)");
}

void BM_RenderBattleSceneFrame(benchmark::State& state) { RenderBattleSceneFrame(state, td::SeatingChoice::Across); }
BENCHMARK(BM_RenderBattleSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_RenderBattleSceneFrameSideBySide(benchmark::State& state) { RenderBattleSceneFrame(state, td::SeatingChoice::SideBySide); }
BENCHMARK(BM_RenderBattleSceneFrameSideBySide)->Unit(benchmark::kMillisecond)->Iterations(1000);

// Cold start: the program from exec to its first frame on screen (the game's own
// figure, "First frame shown N ms after start"), and the whole process wall time
// of a one-frame run, exit included.
void BM_RenderColdStartToFirstFrame(benchmark::State& state) {
#ifdef TD_THUMBDUEL
    ChooseDrivers();
    td::World world(1);
    td::RegisterScenes(world.scenes());
    std::string command = std::string(TD_THUMBDUEL) + " --scene " + BattleOrDemo(world) + " --frames 1 --log-level info";
    double firstFrame = 0, wall = 0, worst = 0, bareFirst = 0;
    int runs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::string out = Capture(command);
        wall += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        double f = NumberAfter(out, "First frame shown ");
        if (f < 0) {
            state.SkipWithError(("no first frame: " + out.substr(0, 200)).c_str());
            return;
        }
        firstFrame += f;
        worst = std::max(worst, f);
#ifdef TD_BARE_GL_LOOP
        // The bare loop's own start to its first frame, on the same machine in turn.
        bareFirst += NumberAfter(Capture(std::string(TD_BARE_GL_LOOP) + " 1 1280 720"), "first_frame_ms=");
#endif
        ++runs;
    }
    state.counters["first_frame_ms"] = firstFrame / runs;
    state.counters["worst_first_frame_ms"] = worst;
    state.counters["process_wall_ms"] = wall / runs;
    state.counters["bare_first_frame_ms"] = bareFirst / runs;
    state.SetLabel("target first frame <= 150 ms");
#else
    state.SkipWithError("built without the thumbduel program");
#endif
}
BENCHMARK(BM_RenderColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

#endif  // TD_HAVE_SDL
