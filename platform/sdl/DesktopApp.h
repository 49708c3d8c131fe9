// The desktop backend's entry point: opens the window and runs the world's frame
// loop until the window closes, the app quits or `frames` frames have run.
#pragma once

#include "platform/gl/Seating.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace td {

class World;
class SoundBank;

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    int64_t frames = 0;            // 0: until closed
    double fixedDt = 0;            // 0: real frame time
    std::string screenshotPath;    // written at the last frame
    bool fullscreen = false;
    std::string startScene;        // loaded once the window and GL are up
    // How the players sit at the window (Seating.h). Unset: the choice the local
    // store keeps with `rememberSeating` (auto when it keeps none), else across.
    std::optional<SeatingChoice> seating;
    // The local store keeps the seating ("DesktopSeating"): read at Open when none
    // is given, written and flushed whenever F2 toggles it.
    bool rememberSeating = false;
    std::shared_ptr<const SoundBank> bank;
    // When the program began (its statics were set up): "First frame shown" counts
    // from it. Unset, from the moment this backend was loaded.
    std::optional<std::chrono::steady_clock::time_point> programStart;
};

// Returns the process exit code.
int RunDesktop(World& world, const DesktopOptions& options);

// The program opens the desktop backend as a module of its own (so a headless run
// never loads a window, GL, audio or font library) and finds this one entry by name.
// `seating` is the command line's seating name ("auto", "side", "across"), or empty
// for none: it is read here, beside the names, into `options.seating`.
using RunDesktopModuleEntry = int (*)(World& world, const DesktopOptions& options, const char* seating);
inline constexpr const char* kRunDesktopModuleSymbol = "ThumbDuelRunDesktop";

}  // namespace td

extern "C" int ThumbDuelRunDesktop(td::World& world, const td::DesktopOptions& options, const char* seating);
