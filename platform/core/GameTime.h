// Time of a world. Game time follows the time scale; unscaled time does not.
// Kept in double so long runs stay exact; read as float by game code.
#pragma once

#include <cstdint>

namespace td {

struct GameTime {
    double time = 0;             // game seconds since the world started
    double unscaledTime = 0;     // real seconds since the world started
    float deltaTime = 0;         // game seconds of this frame (dt x timeScale)
    float unscaledDeltaTime = 0; // real seconds of this frame
    float timeScale = 1;
    int64_t frameCount = 0;
    // A frame longer than this (a stall, a breakpoint) counts as this long.
    float maximumDeltaTime = 1.0f / 3.0f;

    void Advance(double dt) {
        if (dt < 0) dt = 0;
        if (dt > maximumDeltaTime) dt = maximumDeltaTime;
        unscaledDeltaTime = static_cast<float>(dt);
        unscaledTime += dt;
        deltaTime = static_cast<float>(dt * timeScale);
        time += dt * timeScale;
        ++frameCount;
    }
};

}  // namespace td
