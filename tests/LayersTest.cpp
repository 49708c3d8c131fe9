// The folders' direction: a file includes only its own folder and the folders
// below it, and no feature depends on whether a header exists. Lowest first:
//   platform <- audio <- battle <- match <- practice, progression, menu, ui, services <- scenes <- app
// Within the engine, the backends (headless, sdl, web, and gl, the renderer the
// desktop and the web backends share) are for the program, never for the game. Tests and benchmarks may include anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layer of each folder; folders of one layer do not include each other.
const std::map<std::string, int> kLayers = {
    {"platform", 0}, {"audio", 1},    {"battle", 2}, {"match", 3},    {"practice", 4}, {"progression", 4},
    {"menu", 4},     {"ui", 4},       {"services", 4}, {"scenes", 5}, {"app", 6},
};

struct Include {
    std::string file;  // relative to the source folder
    int line;
    std::string target;
};

std::vector<Include> IncludesOf(const fs::path& root, const fs::path& file) {
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (std::regex_search(text, m, quoted)) out.push_back({fs::relative(file, root).string(), line, m[1]});
    }
    return out;
}

std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// "platform/sdl/..." -> "sdl"; empty for a path without a second folder.
std::string EngineFolder(const std::string& path) {
    auto first = path.find('/');
    auto second = path.find('/', first + 1);
    return second == std::string::npos ? "" : path.substr(first + 1, second - first - 1);
}

// Every source file of the game and the engine.
std::vector<fs::path> Sources(const fs::path& root) {
    std::vector<fs::path> out;
    for (const auto& [folder, layer] : kLayers) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) out.push_back(entry.path());
        }
    }
    return out;
}

// What is wrong with one include, or empty.
std::string Fault(const Include& inc) {
    std::string from = TopFolder(inc.file), to = TopFolder(inc.target);
    auto fromLayer = kLayers.find(from), toLayer = kLayers.find(to);
    // System and library headers in quotes (none today) and other roots are not ours to judge.
    if (toLayer == kLayers.end() || fromLayer == kLayers.end()) return "";
    if (to == "platform") {
        std::string backend = EngineFolder(inc.target);
        bool backendTarget = backend == "sdl" || backend == "headless" || backend == "web" || backend == "gl";
        std::string fromBackend = from == "platform" ? EngineFolder(inc.file) : "";
        // The shared renderer serves both windowed backends.
        bool sharedGl = backend == "gl" && (fromBackend == "sdl" || fromBackend == "web");
        bool fromBackendOrProgram = from == "app" || fromBackend == backend || sharedGl;
        if (backendTarget && !fromBackendOrProgram) return "reaches the " + backend + " backend, which only the program uses";
        return "";
    }
    if (from == to) return "";
    if (toLayer->second > fromLayer->second) return "reaches up into " + to + "/";
    if (toLayer->second == fromLayer->second) return "reaches sideways into " + to + "/, a folder of the same layer";
    return "";
}

}  // namespace

TEST(Layers, NoFileIncludesAFolderAboveItsOwn) {
    fs::path root = TD_SOURCE_DIR;
    std::vector<fs::path> files = Sources(root);
    ASSERT_GT(files.size(), 50u) << "the source folders were not found under " << root;
    for (const fs::path& file : files)
        for (const Include& inc : IncludesOf(root, file)) {
            std::string fault = Fault(inc);
            EXPECT_TRUE(fault.empty()) << inc.file << ":" << inc.line << " includes \"" << inc.target << "\": " << fault;
        }
}

TEST(Layers, NoFeatureHangsOnWhetherAHeaderExists) {
    fs::path root = TD_SOURCE_DIR;
    for (const fs::path& file : Sources(root)) {
        std::ifstream in(file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line)
            EXPECT_EQ(text.find("__has_include"), std::string::npos)
                << fs::relative(file, root).string() << ":" << line << " switches on a header's existence: raise a notification instead";
    }
}

TEST(Layers, TheRuleCatchesEachKindOfFault) {
    struct Case {
        Include inc;
        bool faulty;
    };
    for (const Case& c : {Case{{"battle/A.cpp", 1, "match/B.h"}, true}, Case{{"match/A.cpp", 1, "battle/B.h"}, false},
                          Case{{"ui/A.cpp", 1, "menu/B.h"}, true}, Case{{"scenes/A.cpp", 1, "menu/B.h"}, false},
                          Case{{"platform/core/A.cpp", 1, "audio/B.h"}, true}, Case{{"battle/A.cpp", 1, "platform/sdl/B.h"}, true},
                          Case{{"app/A.cpp", 1, "platform/sdl/B.h"}, false}, Case{{"platform/sdl/A.cpp", 1, "platform/sdl/B.h"}, false},
                          Case{{"platform/core/A.cpp", 1, "platform/headless/B.h"}, true}, Case{{"audio/A.cpp", 1, "audio/B.h"}, false},
                          Case{{"platform/web/A.cpp", 1, "platform/gl/B.h"}, false}, Case{{"platform/gl/A.cpp", 1, "platform/sdl/B.h"}, true},
                          Case{{"platform/web/A.cpp", 1, "platform/sdl/B.h"}, true}, Case{{"menu/A.cpp", 1, "platform/gl/B.h"}, true}})
        EXPECT_EQ(!Fault(c.inc).empty(), c.faulty) << c.inc.file << " -> " << c.inc.target;
}
