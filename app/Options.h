// The command line of `thumbduel`.
#pragma once

#include "platform/core/Log.h"
#include "platform/net/NetServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace td {

struct Options {
    bool headless = false;
    std::string scene;            // empty: the start-up scene
    int64_t frames = -1;          // -1: headless 600, window until closed
    double dt = 1.0 / 60.0;       // fixed step (headless always; window when given)
    bool dtGiven = false;
    uint64_t seed = 1;
    std::string inputFile;
    std::string bots;             // "p1", "p2" or "p1,p2"
    std::string screenshot;
    std::string dataDir;
    std::string report;           // file path or "-"
    LogLevel logLevel = LogLevel::Warning;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string seating;          // "auto", "side" or "across"; empty: the choice the store keeps
    // Online services (each flag falls back to an environment variable); all empty: offline.
    NetSettings net;
};

// Parses argv. Returns an exit code when the program should stop now (0 after
// --help, 2 after a bad command line, with the message printed), else nullopt.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

// Runs the program; returns the exit code.
int RunThumbDuel(const Options& options);

}  // namespace td
