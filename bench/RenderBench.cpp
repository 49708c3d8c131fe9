// The desktop renderer against a bare loop, side by side in one run: frame time of
// the battle scene at 1280x720 and 1920x1080 (the whole frame: events, the world's
// step, drawing, glow, UI, swap, finish) next to td_bare_gl_loop (clear, 200 lit
// cubes, swap) at the same size, with the players seated across (the phone's
// layout) and side by side (the game's screen drawn off the window and copied into
// it); each pass's share of the frame; the peak resident memory of a 600-frame
// battle in the window beside the bare loop's (both child processes); and the cold
// start of the program to its first frame beside the bare loop's own.
// Run it under Xvfb:
//   xvfb-run -a -s '-screen 0 1920x1080x24' build/td_bench --benchmark_filter=Render
// Without a display it uses SDL's offscreen driver.
#ifdef TD_HAVE_SDL

#include "app/Bots.h"
#include "app/DesktopLoader.h"
#include "bench/AllocationCounter.h"
#include "match/GameController.h"
#include "platform/core/World.h"
#include "platform/sdl/DesktopSession.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sound/SoundBank.h"
#include "scenes/Scenes.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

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

// Runs a command (stdout and stderr) and returns the milliseconds from its launch to
// the first line holding `key` (-1 when none came); `out` gets all it printed.
double MsToLine(const std::string& command, const std::string& key, std::string& out) {
    out.clear();
    double ms = -1;
    auto t0 = Clock::now();
    if (FILE* p = popen(("exec " + command + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) {
            if (ms < 0 && std::string_view(buf).find(key) != std::string_view::npos)
                ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            out += buf;
        }
        pclose(p);
    }
    return ms;
}

// Runs a command and returns what it printed (stdout and stderr).
std::string Capture(const std::string& command) {
    std::string out;
    MsToLine(command, {}, out);
    return out;
}

double NumberAfter(const std::string& text, const std::string& key) {
    size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size());
}

// Wall and CPU (all threads, the software rasteriser's included) milliseconds per frame.
struct FrameCost {
    double wallMs = -1, cpuMs = -1, mainMs = -1;
};

FrameCost BareLoop(int frames, int width, int height) {
#ifdef TD_BARE_GL_LOOP
    std::string out = Capture(std::string(TD_BARE_GL_LOOP) + " " + std::to_string(frames) + " " + std::to_string(width) + " " +
                              std::to_string(height));
    return {NumberAfter(out, "ms_per_frame="), NumberAfter(out, "cpu_ms_per_frame="), NumberAfter(out, "main_thread_cpu_ms=")};
#else
    (void)frames;
    (void)width;
    (void)height;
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

// The battle scene with two seeded bots in a window, warmed up into the fight;
// or another scene (the main menu) with nobody touching it, warmed up as long.
struct BattleWindow {
    td::World world{1};
    std::vector<std::unique_ptr<td::InputSource>> bots;
    td::DesktopSession session{world};
    std::string scene;

    ~BattleWindow() {
        session.Close();
        for (auto& b : bots) world.RemoveInputSource(b.get());
    }
    // False (and the benchmark skipped) without a window.
    bool Open(int width, int height, td::SeatingChoice seating, benchmark::State& state, const std::string& otherScene = {}) {
        ChooseDrivers();
        world.log().echo = false;
        td::RegisterScenes(world.scenes());
        scene = otherScene.empty() ? BattleOrDemo(world) : otherScene;
        td::DesktopOptions options;
        options.width = width;
        options.height = height;
        options.fixedDt = 1.0 / 60;
        options.startScene = scene;
        options.seating = seating;
        options.bank = td::SoundBank::Load(td::SoundBank::DefaultPath(), world.log());
        // Two seeded bots ready up and fight, so the frames measured are of a round in play.
        std::string error;
        if (otherScene.empty() && td::MakeBots("p1,p2", 1, world, bots, error))
            for (auto& b : bots) world.AddInputSource(b.get());
        session.vsync = false;
        session.frameCap = 0;
        if (!session.Open(options)) {
            state.SkipWithError("no window");
            return false;
        }
        // Warm up into the fight: past the ready-up and the round cards, 3 s into the
        // round's clock (the demo scene has no clock: a fixed 480 frames).
        for (int i = 0; i < 3600; ++i) {
            session.Frame();
            auto* clock = world.FindObjectOfType<td::GameController>();
            if (i >= 480 && (!clock || (clock->startTimer && clock->currentTime < clock->startTime - 3))) break;
        }
        glFinish();
        return true;
    }
};

const char* SeatingLabel(td::SeatingChoice seating) { return seating == td::SeatingChoice::SideBySide ? " side by side" : ""; }

void RenderBattleSceneFrame(benchmark::State& state, td::SeatingChoice seating, int width, int height, const std::string& otherScene = {}) {
    BattleWindow battle;
    if (!battle.Open(width, height, seating, state, otherScene)) return;
    td::DesktopSession& session = battle.session;
    glFinish();
    // The machine may be shared: the game's frames and the bare loop take turns in
    // blocks of 200 frames, and the medians are compared.
    constexpr int kBlock = 200;
    std::vector<double> gameWall, gameCpu, bareWall, bareCpu, mainCpu, bareMain;
    auto runBare = [&] {
        FrameCost bare = BareLoop(kBlock, width, height);
        bareWall.push_back(bare.wallMs);
        bareCpu.push_back(bare.cpuMs);
        bareMain.push_back(bare.mainMs);
    };
    double blockSeconds = 0, blockCpu = CpuSeconds(), blockMain = ThreadCpuMs();
    int inBlock = 0;
    int skyRedraws = 0;
    // Frame times apart: frames whose cameras drew the whole backdrop themselves (a
    // camera moved) and frames drawn over the kept one.
    std::vector<double> redrawnMs, keptMs, redrawnMainMs, keptMainMs;
    for (auto* v : {&redrawnMs, &keptMs, &redrawnMainMs, &keptMainMs}) v->reserve(state.max_iterations);
    double layerPixels = 0, uiQuads = 0, uiKept = 0;
    // Heap allocations in the game's frames (the driver's included), not in the bare loop's.
    uint64_t allocations = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        double main0 = ThreadCpuMs();
        uint64_t allocsBefore = td::bench::AllocationCount();
        session.Frame();
        glFinish();
        allocations += td::bench::AllocationCount() - allocsBefore;
        const td::RenderStats& frame = session.renderer().stats();
        bool redrawn = frame.layerPixelsCopied == 0 && frame.skyLayerDraws == 0;
        (redrawn ? redrawnMs : keptMs).push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        (redrawn ? redrawnMainMs : keptMainMs).push_back(ThreadCpuMs() - main0);
        skyRedraws += session.renderer().stats().skyLayerDraws;
        layerPixels += static_cast<double>(session.renderer().stats().layerPixelsCopied);
        uiQuads += session.renderer().stats().uiQuads;
        uiKept += session.renderer().stats().uiQuadsKept;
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
    state.counters["particles"] = stats.particles;
    state.counters["draws"] = stats.meshDraws + stats.uiDrawCalls;
    state.counters["ui_draws"] = stats.uiDrawCalls;
    // Frames whose backdrop had to be drawn again (the cameras moved or the sky changed).
    state.counters["sky_redraws"] = skyRedraws;
    // The backdrop put back per frame, in screens: 1 when copied whole, less where the
    // window kept the last frame and only what was drawn over it is put back.
    // The interface's quads that held still over untouched pixels and were not drawn.
    state.counters["ui_quads_kept"] = uiQuads > 0 ? uiKept / uiQuads : 0;
    state.counters["ui_quads"] = uiQuads / static_cast<double>(state.iterations());
    state.counters["backdrop_screens"] = layerPixels / static_cast<double>(state.iterations()) / (static_cast<double>(width) * height);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    double ms = Median(gameWall), bare = Median(bareWall), cpu = Median(gameCpu), bareC = Median(bareCpu);
    state.counters["frame_ms"] = ms;
    state.counters["bare_loop_ms"] = bare;
    state.counters["ratio"] = bare > 0 ? ms / bare : -1;
    state.counters["frame_cpu_ms"] = cpu;
    state.counters["bare_cpu_ms"] = bareC;
    state.counters["cpu_ratio"] = bareC > 0 ? cpu / bareC : -1;
    state.counters["main_thread_cpu_ms"] = Median(mainCpu);
    state.counters["bare_main_thread_cpu_ms"] = Median(bareMain);
    state.counters["redrawn_share"] = static_cast<double>(redrawnMs.size()) / static_cast<double>(state.iterations());
    state.counters["redrawn_frame_ms"] = redrawnMs.empty() ? 0 : Median(redrawnMs);
    state.counters["kept_frame_ms"] = keptMs.empty() ? 0 : Median(keptMs);
    state.counters["redrawn_main_thread_ms"] = redrawnMainMs.empty() ? 0 : Median(redrawnMainMs);
    state.counters["kept_main_thread_ms"] = keptMainMs.empty() ? 0 : Median(keptMainMs);
    state.SetLabel(battle.scene + SeatingLabel(seating) + " " + std::to_string(width) + "x" + std::to_string(height) +
                   (otherScene.empty() ? " in play" : "") + " vs bare loop, medians of 200-frame blocks");
}

void BM_RenderBattleSceneFrame(benchmark::State& state) { RenderBattleSceneFrame(state, td::SeatingChoice::Across, 1280, 720); }
BENCHMARK(BM_RenderBattleSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_RenderBattleSceneFrameSideBySide(benchmark::State& state) {
    RenderBattleSceneFrame(state, td::SeatingChoice::SideBySide, 1280, 720);
}
BENCHMARK(BM_RenderBattleSceneFrameSideBySide)->Unit(benchmark::kMillisecond)->Iterations(1000);

// The main menu's world (its camera touring, the dialogue typing) the same way,
// beside the battle's: its ratio to the bare loop should be no higher.
void BM_RenderMainMenuFrame(benchmark::State& state) { RenderBattleSceneFrame(state, td::SeatingChoice::Auto, 1280, 720, "MainMenu"); }
BENCHMARK(BM_RenderMainMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_RenderBattleSceneFrame1080(benchmark::State& state) { RenderBattleSceneFrame(state, td::SeatingChoice::Across, 1920, 1080); }
BENCHMARK(BM_RenderBattleSceneFrame1080)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_RenderBattleSceneFrameSideBySide1080(benchmark::State& state) {
    RenderBattleSceneFrame(state, td::SeatingChoice::SideBySide, 1920, 1080);
}
BENCHMARK(BM_RenderBattleSceneFrameSideBySide1080)->Unit(benchmark::kMillisecond)->Iterations(1000);

// Each pass's share of the frame at 1280x720: a measuring run that waits for the GL
// after every pass (td::PassClock), so the passes do not overlap; the shares are of
// that somewhat slower frame. Counters are milliseconds per frame; the table is printed.
void RenderPassShares(benchmark::State& state, td::SeatingChoice seating, const std::string& otherScene = {}) {
    BattleWindow battle;
    if (!battle.Open(1280, 720, seating, state, otherScene)) return;
    td::PassClock& clock = battle.session.renderer().passClock;
    clock.on = true;
    clock.Reset();
    for (auto _ : state) battle.session.Frame();
    clock.on = false;
    clock.Destroy();
    double total = 0;
    for (int p = 0; p < static_cast<int>(td::FramePass::Count); ++p) total += clock.Ms(static_cast<td::FramePass>(p));
    auto frames = static_cast<double>(state.iterations());
    std::printf("\nPasses of the%s %s frame at 1280x720 (%.2f ms a frame measured; pixels drawn per frame in screens):\n",
                SeatingLabel(seating), battle.scene.c_str(), total / frames);
    for (int p = 0; p < static_cast<int>(td::FramePass::Count); ++p) {
        auto pass = static_cast<td::FramePass>(p);
        double ms = clock.Ms(pass) / frames;
        double screens = clock.Pixels(pass) / frames / (1280.0 * 720.0);
        std::printf("  %-12s %7.3f ms %5.1f %%  %5.2f screens\n", td::FramePassName(pass), ms, total > 0 ? 100.0 * clock.Ms(pass) / total : 0.0,
                    screens);
        state.counters[td::FramePassName(pass)] = ms;
        state.counters[std::string(td::FramePassName(pass)) + "_screens"] = screens;
    }
    state.SetLabel(battle.scene + SeatingLabel(seating) + " ms per pass, each waited for");
}

void BM_RenderPassShares(benchmark::State& state) { RenderPassShares(state, td::SeatingChoice::Across); }
BENCHMARK(BM_RenderPassShares)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_RenderPassSharesSideBySide(benchmark::State& state) { RenderPassShares(state, td::SeatingChoice::SideBySide); }
BENCHMARK(BM_RenderPassSharesSideBySide)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_RenderMainMenuPassShares(benchmark::State& state) { RenderPassShares(state, td::SeatingChoice::Auto, "MainMenu"); }
BENCHMARK(BM_RenderMainMenuPassShares)->Unit(benchmark::kMillisecond)->Iterations(400);

// What each pass costs, by leaving it out: blocks of 60 frames with every pass
// drawn and with one left out take turns; the CPU (all threads, and the main thread
// alone) and wall time per frame saved are the medians of the differences, block by block.
void RenderPassCosts(benchmark::State& state, td::SeatingChoice seating, const std::string& otherScene = {}) {
    BattleWindow battle;
    if (!battle.Open(1280, 720, seating, state, otherScene)) return;
    const td::FramePass passes[] = {td::FramePass::Backdrop, td::FramePass::Opaque,      td::FramePass::Particles,
                                    td::FramePass::Halos,    td::FramePass::Transparent, td::FramePass::Ui};
    constexpr int kBlock = 60;
    auto block = [&](uint32_t off, double& wallMs, double& cpuMs, double& mainMs) {
        battle.session.renderer().passesOff = off;
        for (int i = 0; i < 5; ++i) battle.session.Frame();
        double c0 = CpuSeconds(), m0 = ThreadCpuMs();
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            battle.session.Frame();
            glFinish();
        }
        wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kBlock;
        cpuMs = (CpuSeconds() - c0) * 1000.0 / kBlock;
        mainMs = (ThreadCpuMs() - m0) / kBlock;
    };
    std::vector<double> allCpu, savedCpu[std::size(passes)], savedWall[std::size(passes)], savedMain[std::size(passes)];
    for (auto _ : state)
        for (size_t p = 0; p < std::size(passes); ++p) {
            double wallAll, cpuAll, mainAll, wallOff, cpuOff, mainOff;
            block(0, wallAll, cpuAll, mainAll);
            block(1u << static_cast<int>(passes[p]), wallOff, cpuOff, mainOff);
            allCpu.push_back(cpuAll);
            savedCpu[p].push_back(cpuAll - cpuOff);
            savedWall[p].push_back(wallAll - wallOff);
            savedMain[p].push_back(mainAll - mainOff);
        }
    battle.session.renderer().passesOff = 0;
    double frameCpu = Median(allCpu);
    std::printf("\nWhat each pass of the%s %s frame at 1280x720 costs (left out; %.2f ms CPU a frame in all):\n",
                SeatingLabel(seating), battle.scene.c_str(), frameCpu);
    for (size_t p = 0; p < std::size(passes); ++p) {
        const char* name = td::FramePassName(passes[p]);
        double cpu = Median(savedCpu[p]), wall = Median(savedWall[p]), main = Median(savedMain[p]);
        std::printf("  %-12s %6.2f ms CPU %5.1f %%  %6.3f ms wall  %6.3f ms main thread\n", name, cpu, frameCpu > 0 ? 100.0 * cpu / frameCpu : 0.0,
                    wall, main);
        state.counters[std::string(name) + "_cpu_ms"] = cpu;
        state.counters[std::string(name) + "_main_ms"] = main;
        state.counters[std::string(name) + "_wall_ms"] = wall;
    }
    state.counters["frame_cpu_ms"] = frameCpu;
    state.SetLabel(battle.scene + SeatingLabel(seating) + " CPU and wall ms per frame each pass costs");
}

void BM_RenderPassCosts(benchmark::State& state) { RenderPassCosts(state, td::SeatingChoice::Across); }
BENCHMARK(BM_RenderPassCosts)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RenderPassCostsSideBySide(benchmark::State& state) { RenderPassCosts(state, td::SeatingChoice::SideBySide); }
BENCHMARK(BM_RenderPassCostsSideBySide)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RenderMainMenuPassCosts(benchmark::State& state) { RenderPassCosts(state, td::SeatingChoice::Auto, "MainMenu"); }
BENCHMARK(BM_RenderMainMenuPassCosts)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs a program as a child (its output thrown away) and returns its peak resident
// memory in MiB, from the kernel's account of the child; -1 when it did not run.
double ChildPeakMiB(const std::vector<std::string>& argv) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (FILE* null = std::freopen("/dev/null", "w", stdout)) (void)null;
        if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Peak resident memory of 600 battle frames in a 1280x720 window (bots, seated
// across), beside the bare loop's 600 frames, both measured the same way as child
// processes; and the game again from a copy of the program that finds no sound
// bank, which shows what the window keeps without the synthesised sounds.
void BM_RenderPeakMemory(benchmark::State& state) {
#if defined(TD_THUMBDUEL) && defined(TD_BARE_GL_LOOP)
    ChooseDrivers();
    namespace fs = std::filesystem;
    fs::path silentDir = fs::temp_directory_path() / ("td_bench_silent_" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(silentDir / "bin", ec);
    fs::path silent = silentDir / "bin" / "thumbduel";
    fs::copy_file(TD_THUMBDUEL, silent, fs::copy_options::overwrite_existing, ec);
    // The window backend is a module beside the program: the copy takes it along.
    if (!ec)
        fs::copy_file(fs::path(TD_THUMBDUEL).parent_path() / td::kDesktopModuleFile, silentDir / "bin" / td::kDesktopModuleFile,
                      fs::copy_options::overwrite_existing, ec);
    std::vector<std::string> game = {TD_THUMBDUEL, "--scene", "BattleScene", "--bots", "p1,p2", "--frames", "600",
                                     "--width", "1280", "--height", "720", "--seating", "across", "--log-level", "error"};
    std::vector<std::string> quiet = game;
    quiet[0] = silent.string();
    std::vector<std::string> bare = {TD_BARE_GL_LOOP, "600", "1280", "720"};
    std::vector<double> gameMiB, quietMiB, bareMiB;
    for (auto _ : state) {
        gameMiB.push_back(ChildPeakMiB(game));
        bareMiB.push_back(ChildPeakMiB(bare));
        if (!ec) quietMiB.push_back(ChildPeakMiB(quiet));
    }
    fs::remove_all(silentDir, ec);
    double g = Median(gameMiB), b = Median(bareMiB);
    if (g < 0 || b < 0) {
        state.SkipWithError("a child did not run to its end");
        return;
    }
    state.counters["game_peak_mib"] = g;
    state.counters["bare_peak_mib"] = b;
    state.counters["over_bare_mib"] = g - b;
    state.counters["silent_game_peak_mib"] = Median(quietMiB);
    state.counters["silent_over_bare_mib"] = Median(quietMiB) - b;
    state.SetLabel("medians of the children's ru_maxrss");
#else
    state.SkipWithError("built without the thumbduel program or the bare loop");
#endif
}
BENCHMARK(BM_RenderPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Cold start: the program from exec to its first frame on screen (the game's own
// figure, "First frame shown N ms after start"), and the whole process wall time
// of a one-frame run, exit included.
void ColdStartToFirstFrame(benchmark::State& state, const std::string& otherScene) {
#ifdef TD_THUMBDUEL
    ChooseDrivers();
    td::World world(1);
    td::RegisterScenes(world.scenes());
    std::string scene = otherScene.empty() ? BattleOrDemo(world) : otherScene;
    std::string command = std::string(TD_THUMBDUEL) + " --scene " + scene + " --frames 1 --log-level info";
    // From the launch of each program to the line it prints once its first frame is
    // up: the libraries each loads count alike, whether before its main (the bare
    // loop links them) or after (the game opens its window backend as a module).
    // Each program's own count, from its first static initialiser, is given beside.
    double wall = 0, worst = 0;
    std::vector<double> gameLaunch, bareLaunch, gameOwn, bareOwn;
    for (auto _ : state) {
        std::string out;
        auto t0 = Clock::now();
        double f = MsToLine(command, "First frame shown ", out);
        wall += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (f < 0) {
            state.SkipWithError(("no first frame: " + out.substr(0, 200)).c_str());
            return;
        }
        gameLaunch.push_back(f);
        gameOwn.push_back(NumberAfter(out, "First frame shown "));
        worst = std::max(worst, f);
#ifdef TD_BARE_GL_LOOP
        // The bare loop on the same machine in turn.
        bareLaunch.push_back(MsToLine(std::string(TD_BARE_GL_LOOP) + " 1 1280 720", "first frame shown", out));
        bareOwn.push_back(NumberAfter(out, "first_frame_ms="));
#endif
    }
    double game = Median(gameLaunch), bare = Median(bareLaunch);
    state.counters["first_frame_ms"] = game;
    state.counters["worst_first_frame_ms"] = worst;
    state.counters["process_wall_ms"] = wall / static_cast<double>(gameLaunch.size());
    state.counters["bare_first_frame_ms"] = bare;
    state.counters["ratio"] = bare > 0 ? game / bare : -1;
    double own = Median(gameOwn), bareOwnMs = Median(bareOwn);
    state.counters["own_first_frame_ms"] = own;
    state.counters["bare_own_first_frame_ms"] = bareOwnMs;
    state.counters["own_ratio"] = bareOwnMs > 0 ? own / bareOwnMs : -1;
    state.SetLabel(scene + ": medians from launch to the first frame, the game's over the bare loop's");
#else
    (void)otherScene;
    state.SkipWithError("built without the thumbduel program");
#endif
}
void BM_RenderColdStartToFirstFrame(benchmark::State& state) { ColdStartToFirstFrame(state, {}); }
BENCHMARK(BM_RenderColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(11);
// The same for the scene the program opens with (the main menu comes in its first frames).
void BM_RenderColdStartupToFirstFrame(benchmark::State& state) { ColdStartToFirstFrame(state, td::kStartupScene); }
BENCHMARK(BM_RenderColdStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(11);

}  // namespace

#endif  // TD_HAVE_SDL
