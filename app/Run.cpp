// Running the program: set up a world with the chosen backend, play, report.
#include "app/Bots.h"
#include "app/Options.h"
#include "app/Report.h"
#include "app/StopSignals.h"
#include "platform/core/World.h"
#include "platform/headless/ScriptedInput.h"
#include "platform/net/NetServices.h"
#include "platform/sound/SoundBank.h"
#include "platform/sound/SoundEngine.h"
#include "platform/store/LocalStore.h"
#include "platform/store/SqliteStore.h"
#include "scenes/Scenes.h"

#ifdef TD_DESKTOP_MODULE
#include "app/DesktopLoader.h"
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace td {

namespace {
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/thumbduel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/thumbduel";
    return ".thumbduel";
}

// Whether a file can be written at `path` before the run starts (so a long run is
// never lost to a typo); `why` says what is wrong otherwise.
bool Writable(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path file(path);
    auto status = fs::status(file, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return why = "it is a folder", false;
        if (access(path.c_str(), W_OK) != 0) return why = std::string("it cannot be written: ") + std::strerror(errno), false;
        return true;
    }
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    auto folderStatus = fs::status(folder, ec);
    if (!fs::exists(folderStatus)) return why = "its folder '" + folder.string() + "' does not exist", false;
    if (!fs::is_directory(folderStatus)) return why = "'" + folder.string() + "' is not a folder", false;
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return why = "its folder '" + folder.string() + "' cannot be written: " + std::strerror(errno), false;
    return true;
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}
}  // namespace

namespace {
// Taken as the program's statics are set up, before main: where its cold start begins.
const auto kProgramStart = std::chrono::steady_clock::now();
}  // namespace

int RunThumbDuel(const Options& options) {
    World world(options.seed);
    world.log().echoLevel = options.logLevel;
    // From here on SIGTERM and SIGINT end the run at the next frame, with the usual cleanup.
    StopSignals stopSignals(world);
    RegisterScenes(world.scenes());

    std::string scene = options.scene.empty() ? kStartupScene : options.scene;
    if (!world.scenes().IsRegistered(scene)) {
        std::cerr << "thumbduel: unknown scene '" << scene << "'. Scenes: " << Join(world.scenes().RegisteredNames()) << "\n";
        return 2;
    }

    // Every output is checked before the run: a run is never played for nothing.
    for (auto [flag, path] : {std::pair{"--report", options.report}, {"--screenshot", options.screenshot}}) {
        if (path.empty() || path == "-") continue;
        if (std::string why; !Writable(path, why)) {
            std::cerr << "thumbduel: " << flag << ": cannot write '" << path << "': " << why << "\n";
            return 2;
        }
    }

    ScriptedInput script;
    if (!options.inputFile.empty()) {
        std::string error;
        if (!script.LoadFile(options.inputFile, error)) {
            std::cerr << "thumbduel: " << error << "\n";
            return 2;
        }
        world.AddInputSource(&script);
    }
    std::vector<std::unique_ptr<InputSource>> bots;
    if (!options.bots.empty()) {
        std::string error;
        if (!MakeBots(options.bots, options.seed, world, bots, error)) {
            std::cerr << "thumbduel: --bots: " << error << "\n";
            return 2;
        }
        for (auto& b : bots) world.AddInputSource(b.get());
    }

    // Headless runs keep the store in memory unless a data folder is named, so the
    // same seed and input always give the same run.
    NetSettings net = options.net;
    if (!options.dataDir.empty() || !options.headless) {
        net.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
        world.SetStore(SqliteStore::Open(net.dataDir + "/store.sqlite", world.log()));
    }
    // The online services follow the store: the local profile keeps its player id there,
    // and the embedded cloud database lies beside it (in memory without a data folder).
    NetServices::Of(world).Configure(world, net);
    auto bank = SoundBank::LoadShipped(world.log());

    RunRecord record;
    world.scenes().sceneLoaded.AddListener([&](const Scene& s, LoadSceneMode mode) {
        record.sceneLoads.push_back({s.name, mode == LoadSceneMode::Single ? "single" : "additive"});
    });

    auto wallStart = std::chrono::steady_clock::now();
    int exitCode = 0;
    if (options.headless) {
        world.SetSoundEngine(std::make_unique<RecordingSoundEngine>(world.log(), world.time(), bank));
        // A fixed step is taken as given, however long.
        world.time().maximumDeltaTime = std::max(world.time().maximumDeltaTime, static_cast<float>(options.dt));
        world.input().screenWidth = 1080;
        world.input().screenHeight = 1920;
        world.scenes().LoadSceneNow(scene);
        int64_t frames = options.frames < 0 ? 600 : options.frames;
        // Bots with no frame count play until a match has finished (the game counts
        // "matchesFinished" when the end-of-match menu comes up), for at most an hour.
        bool untilMatchEnds = options.frames < 0 && !options.bots.empty();
        if (untilMatchEnds) frames = static_cast<int64_t>(3600.0 / options.dt);
        for (int64_t i = 0; i < frames && !world.app().quitRequested(); ++i) {
            world.Step(options.dt);
            ++record.frames;
            if (untilMatchEnds && world.counters().Get("matchesFinished") > 0) break;
        }
        if (!options.screenshot.empty())
            std::cerr << "thumbduel: --screenshot needs a window; nothing is drawn with --headless\n";
    } else {
#ifdef TD_DESKTOP_MODULE
        std::string loadError;
        RunDesktopModuleEntry runDesktop = LoadDesktopModule(loadError);
        if (!runDesktop) {
            std::cerr << "thumbduel: " << loadError << "; run with --headless\n";
            return 2;
        }
        DesktopOptions d;
        d.width = options.width;
        d.height = options.height;
        d.frames = options.frames < 0 ? 0 : options.frames;
        d.fixedDt = options.dtGiven ? options.dt : 0;
        d.screenshotPath = options.screenshot;
        d.fullscreen = options.fullscreen;
        d.startScene = scene;
        d.bank = bank;
        d.programStart = kProgramStart;
        // The store keeps the seating F2 chose; the command line's choice holds for this run.
        d.rememberSeating = true;
        exitCode = runDesktop(world, d, options.seating.c_str());
        record.frames = world.time().frameCount;
#else
        std::cerr << "thumbduel: this build has no window support; run with --headless\n";
        return 2;
#endif
    }
    world.NotifyApplicationQuit();
    world.store().Save();
    record.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (!options.report.empty()) {
        std::string text = BuildReport(world, record).dump(2);
        if (options.report == "-") {
            std::cout << text << "\n";
        } else {
            std::ofstream out(options.report);
            out << text << "\n";
            out.close();
            // The run happened but its report is lost (a full disk, a vanished folder).
            if (!out) {
                std::cerr << "thumbduel: the report could not be written to '" << options.report << "'\n";
                return 1;
            }
        }
    }
    return stopSignals.ExitCode(exitCode);
}

}  // namespace td
