// The desktop backend is a module the program opens only for a window: a headless
// run loads no window, GL, sound or font library (and, offline, no network one: those
// are in a module a server setting opens); a windowed run finds the module
// beside the program or in the installed layout, and without it says where it
// looked and what the loader said, and exits with code 2.
#include "tests/platform/sound/InstalledProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <exception>
#include <set>
#include <sstream>

using namespace td::testing;

namespace {

// The libraries a window brings (SDL, GL and its loaders, the display servers'
// clients, sound servers, fonts), by the start of their file names.
const char* const kWindowLibraries[] = {
    "libSDL2",    "libGL",   "libEGL",  "libOpenGL",  "libGLEW",  "libgbm",     "libdrm",
    "libX11",     "libxcb",  "libXext", "libwayland", "libpulse", "libasound",  "libpipewire",
    "libfreetype", "libharfbuzz", "libvorbis", "libFLAC", "libmpg123", "libopus", "libmodplug",
    "libthumbduel-desktop",
};

// Every file the dynamic loader opened for a run, by file name, from its
// LD_DEBUG=files trace ("file=NAME [0];  needed by ..." or "... dynamically loaded by ...").
std::set<std::string> LoadedFiles(const std::string& trace) {
    std::set<std::string> files;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        auto at = line.find("file=");
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + 5, line.find_first_of(" \t;", at + 5) - at - 5);
        files.insert(fs::path(name).filename().string());
    }
    return files;
}

// The libraries the online services' servers need (HTTP, PostgreSQL, MQTT, and the
// TLS they bring), in the network module that a run opens only to reach a server.
const char* const kNetworkLibraries[] = {"libcurl", "libpq", "libmosquitto", "libssl", "libgnutls", "libldap", "libthumbduel-net"};

template <size_t N>
std::vector<std::string> LibrariesAmong(const std::set<std::string>& files, const char* const (&prefixes)[N]) {
    std::vector<std::string> found;
    for (const std::string& file : files)
        for (const char* prefix : prefixes)
            if (file.rfind(prefix, 0) == 0) found.push_back(file);
    return found;
}

std::vector<std::string> WindowLibrariesAmong(const std::set<std::string>& files) { return LibrariesAmong(files, kWindowLibraries); }

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += n + " ";
    return out;
}

}  // namespace

TEST(DesktopModule, HeadlessRunLoadsNoWindowLibraryAndAWindowedRunDoes) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool window;
    };
    const Case cases[] = {
        {"two bots headless", {"--headless", "--scene", "BattleScene", "--bots", "p1,p2", "--frames", "120"}, false},
        {"against the computer headless", {"--headless", "--scene", "AIBattleScene", "--bots", "p1", "--frames", "120"}, false},
        {"menus headless", {"--headless", "--frames", "30"}, false},
        // The same trace of a window's run: the check sees what a window brings.
        {"two bots in a window", {"--scene", "BattleScene", "--bots", "p1,p2", "--frames", "3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch("module-libs");
        ProgramLaunch launch{TD_BINARY, c.args, scratch.path(), {{"LD_DEBUG", "files"}}, scratch.path() / "stderr.txt"};
        if (c.window)
            for (auto& setting : WindowlessDrivers()) launch.env.push_back(setting);

        ProgramResult result = RunProgram(launch, 120);

        ASSERT_EQ(result.exitCode, 0) << result.err.substr(result.err.size() > 4000 ? result.err.size() - 4000 : 0);
        std::set<std::string> files = LoadedFiles(result.err);
        ASSERT_GT(files.count("libc.so.6"), 0u) << "no loader trace read";
        std::vector<std::string> window = WindowLibrariesAmong(files);
        if (c.window) {
            EXPECT_GT(files.count("libthumbduel-desktop.so"), 0u) << Joined(window);
            EXPECT_GT(std::count_if(window.begin(), window.end(), [](auto& f) { return f.rfind("libSDL2-", 0) == 0; }), 0)
                << Joined(window);
        } else {
            EXPECT_TRUE(window.empty()) << "loaded: " << Joined(window);
        }
        std::vector<std::string> network = LibrariesAmong(files, kNetworkLibraries);
        EXPECT_TRUE(network.empty()) << "a run with the offline defaults loaded: " << Joined(network);
    }
}

TEST(DesktopModule, AServerSettingOpensTheNetworkModuleAndOnlyThen) {
    // A push broker that nobody answers: the run goes on offline, with the module open.
    ScratchDir scratch("net-module");
    ProgramLaunch launch{TD_BINARY, {"--headless", "--frames", "30", "--log-level", "error"}, scratch.path(),
                         {{"LD_DEBUG", "files"}, {"THUMBDUEL_PUSH_BROKER", "127.0.0.1:9"}}, scratch.path() / "stderr.txt"};

    ProgramResult result = RunProgram(launch, 60);

    ASSERT_EQ(result.exitCode, 0) << result.err.substr(result.err.size() > 4000 ? result.err.size() - 4000 : 0);
    std::set<std::string> files = LoadedFiles(result.err);
    EXPECT_GT(files.count("libthumbduel-net.so"), 0u);
    EXPECT_GT(files.count("libmosquitto.so.1"), 0u);
    EXPECT_TRUE(WindowLibrariesAmong(files).empty());
}

TEST(DesktopModule, WindowedRunWithoutAWorkingModuleSaysWhereAndExitsTwo) {
    // A library that is there but is no window backend: the C++ runtime this test runs on.
    Dl_info runtime{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::terminate), &runtime), 0);
    struct Case {
        const char* what;
        std::string module;  // THUMBDUEL_DESKTOP_MODULE; empty: an install without the module
        std::vector<std::string> said;
    };
    ScratchDir scratch("module-missing");
    WriteText(scratch.path() / "not-a-library.so", std::string(4096, 'x'));
    const Case cases[] = {
        {"a path with nothing there", (scratch.path() / "nowhere/libthumbduel-desktop.so").string(),
         {(scratch.path() / "nowhere/libthumbduel-desktop.so").string(), "No such file or directory"}},
        {"a file that is no library", (scratch.path() / "not-a-library.so").string(),
         {(scratch.path() / "not-a-library.so").string(), "invalid ELF header"}},
        {"a library without the entry", runtime.dli_fname, {runtime.dli_fname, "ThumbDuelRunDesktop"}},
        {"an install without the module", "",
         {(scratch.path() / "install/bin/libthumbduel-desktop.so").string(),
          (scratch.path() / "install/bin/../lib/thumbduel/libthumbduel-desktop.so").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path program = scratch.path() / "install/bin/thumbduel";
        PlaceFile(TD_BINARY, program);
        fs::path report = scratch.path() / "report.json";
        ProgramLaunch launch{program, {"--frames", "3", "--report", report.string()}, scratch.path(), WindowlessDrivers(),
                             scratch.path() / "stderr.txt"};
        launch.env.push_back({"THUMBDUEL_DESKTOP_MODULE", c.module});

        ProgramResult result = RunProgram(launch, 60);

        EXPECT_EQ(result.exitCode, 2) << result.err;
        for (const std::string& text : c.said) EXPECT_NE(result.err.find(text), std::string::npos) << text << "\n" << result.err;
        EXPECT_NE(result.err.find("run with --headless"), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(report)) << "a run that never started wrote a report";
        fs::remove_all(scratch.path() / "install");
    }
}

TEST(DesktopModule, InstalledProgramOpensItsWindowWithTheModuleOfItsInstall) {
    ScratchDir scratch("module-installed");
    fs::path program = PlaceProgram(scratch.path() / "prefix");
    ASSERT_TRUE(fs::exists(scratch.path() / "prefix/lib/thumbduel/libthumbduel-desktop.so"));
    fs::path report = scratch.path() / "report.json";
    ProgramLaunch launch{program, {"--scene", "BattleScene", "--bots", "p1,p2", "--frames", "5", "--report", report.string()},
                         scratch.path(), WindowlessDrivers(), scratch.path() / "stderr.txt"};

    ProgramResult result = RunProgram(launch, 60);

    ASSERT_EQ(result.exitCode, 0) << result.err;
    nlohmann::json played = ReadReport(report);
    ASSERT_TRUE(played.is_object()) << result.err;
    EXPECT_EQ(played.value("frames", 0), 5) << result.err;
}
