// The desktop backend's entry point: opens the window and runs the world's frame
// loop until the window closes, the app quits or `frames` frames have run.
#pragma once

#include <cstdint>
#include <memory>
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
    std::shared_ptr<const SoundBank> bank;
};

// Returns the process exit code.
int RunDesktop(World& world, const DesktopOptions& options);

}  // namespace td
