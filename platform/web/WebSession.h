// One run of the web backend, frame by frame, paced by the browser: Open makes the
// WebGL 2 context on the page's canvas, the shared renderer, text and input, and
// installs them in the world; each Frame (one animation frame of the browser) fits
// the canvas to its CSS size times the device pixel ratio, steps the world (which
// draws), presents a side by side seating when the window is wide, feeds the sound,
// hands on vibrations and the screen's wake lock, and tells the page what it drew.
// Sound is synthesised a slice a frame and heard from the first touch or key on
// (browsers start audio only inside one). The page
// going out of view or losing focus pauses the game as a phone app's going to the
// background does.
#pragma once

#include "platform/gl/Seating.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace td {

class World;
class GlRenderer;
class TextSystem;
class FontMeasuring;
class WebInput;
class MixerSoundEngine;
class SoundBank;

struct WebOptions {
    std::string startScene;
    double fixedDt = 0;  // 0: the real time between the browser's frames
    // The drawing buffer's longer side is held to this many pixels (a phone's GPU
    // fills every pixel of a 3x screen otherwise).
    int maxLongSide = 2400;
    std::shared_ptr<const SoundBank> bank;
};

class WebSession {
public:
    explicit WebSession(World& world);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // False (with the reason logged) when the browser gives no WebGL 2 context.
    bool Open(const WebOptions& options);
    void Frame();

    // Mean milliseconds of the game's own work per frame (step and GL calls) over the
    // last 120 frames.
    double frameCpuMs() const;
    // The share of it the sound took (synthesis slices and feeding the device).
    double soundCpuMs() const;

private:
    void UpdateCanvasSize(bool force);
    void SetFocus(bool focused);
    static int OnVisibility(int type, const void* e, void* self);
    static int OnFocus(int type, const void* e, void* self);

    World& world_;
    WebOptions options_;
    intptr_t context_ = 0;
    std::unique_ptr<TextSystem> text_;
    std::unique_ptr<FontMeasuring> measuring_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<WebInput> input_;
    MixerSoundEngine* mixer_ = nullptr;
    Seating seating_;
    bool sharedScreen_ = false;
    bool open_ = false;
    bool focused_ = true;
    bool awake_ = false;
    double cssWidth_ = 0, cssHeight_ = 0, pixelRatio_ = 0;
    double lastFrameMs_ = 0;
    int64_t frames_ = 0;
    std::array<double, 120> cpuMs_{}, soundMs_{};
    static double Mean(const std::array<double, 120>& ring, int64_t frames);
};

}  // namespace td
