// Shared set-up of the desktop backend's tests: no X server in CI, so every test
// that opens a window asks for SDL's offscreen (EGL) driver, and for the silent
// audio driver unless the test names another.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace td::testing {

inline void UseHeadlessDrivers(const char* audioDriver = "dummy") {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
}

// A decoded RGB image, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // Pixel at (x, y) with y counted from the bottom edge, like screen positions.
    Color At(int x, int yFromBottom) const {
        size_t i = (static_cast<size_t>(height - 1 - yFromBottom) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return Color(rgb[i] / 255.0f, rgb[i + 1] / 255.0f, rgb[i + 2] / 255.0f, 1);
    }
};

inline std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/td-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace td::testing
