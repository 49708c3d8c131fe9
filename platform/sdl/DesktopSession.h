// One run of the desktop backend, frame by frame: what RunDesktop loops over, and
// what tests and benchmarks drive directly. Open brings up SDL, the window, the GL
// 3.3 core context, the renderer, text, the mixer and input, installs them in the
// world and loads the start scene; each Frame polls events, steps the world (which
// draws at its step 6, side by side into the seated frame), composes the window
// from it, adds the backend's overlays, writes the screenshot of what the window
// shows on the last frame and swaps. Close hands the world back with headless
// services.
//
// The seating (Seating.h) decides the game's screen size: a resize or F2 changes
// it before the frame's step, so the cameras, canvases and hit tests of that very
// frame see the new screen.
//
// Keys of the backend itself: F1 help overlay, F2 seating (side by side or across),
// F3 FPS counter, F11 full screen.
#pragma once

#include "platform/sdl/DesktopApp.h"
#include "platform/gl/Seating.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <string>

namespace td {

class World;
class GlRenderer;
class UiRenderer;
class TextSystem;
class FontMeasuring;
class DesktopInput;
class MixerSoundEngine;

class DesktopSession {
public:
    explicit DesktopSession(World& world);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // False (with the reason logged) when no window or GL context can be had.
    bool Open(const DesktopOptions& options);
    // One frame; false once the loop should stop (window closed, quit requested,
    // or the last of `frames` frames done).
    bool Frame();
    void Close();

    // Exit code for the process: 0, or 1 when the screenshot could not be written.
    int exitCode() const { return exitCode_; }
    int64_t framesDrawn() const { return frames_; }
    // Milliseconds from process start, and from Open, to the first frame shown.
    double firstFrameSinceProcessMs() const { return firstFrameSinceProcessMs_; }
    double firstFrameSinceOpenMs() const { return firstFrameSinceOpenMs_; }
    // Frames per second over the last half second.
    double fps() const { return fps_; }

    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    // The layout on show and the game's screen size.
    const Seating& seating() const { return seating_; }
    SDL_Window* window() const { return window_; }
    DesktopInput& input() { return *input_; }
    GlRenderer& renderer() { return *renderer_; }
    // The mixer (its device opens after the first frame).
    MixerSoundEngine* mixer() const { return mixer_; }
    // Reads the frame just drawn (before the swap) and writes it as a PNG.
    bool SaveScreenshot(const std::string& path);

    bool showHelp = false;
    bool showFps = false;
    // Wait for the display's refresh (when the driver allows it).
    bool vsync = true;
    // With no vsync, interactive runs sleep to about this rate instead of spinning.
    int frameCap = 120;

private:
    void HandleEvent(const SDL_Event& e);
    void UpdateDrawableSize();
    void SetFocus(bool focused);
    void DrawOverlays();
    // One player's help card (rules, their keys, the shared keys) in their half of the window.
    void DrawHelpCard(UiRenderer& ui, Rect half, int player, bool sideBySide);
    void ToggleFullscreen();
    // F1: the help card; the game stands still while it shows.
    void ToggleHelp();
    void ToggleSeating();
    // Started after the first frame, like the sound device: no pad or tilt can act
    // before the first picture, and their start-up is some 2 ms the player waits for.
    void StartPadsAndSensors();

    World& world_;
    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<TextSystem> text_;
    std::unique_ptr<FontMeasuring> measuring_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<DesktopInput> input_;
    MixerSoundEngine* mixer_ = nullptr;
    bool sdlStarted_ = false;
    bool open_ = false;
    bool quit_ = false;
    bool focused_ = true;
    bool vsyncActive_ = false;
    bool screenSaverAllowed_ = true;
    int drawableW_ = 0, drawableH_ = 0;
    SeatingChoice seatingChoice_ = SeatingChoice::Across;
    Seating seating_;
    // Whether the seating was made for a screen two players share (see Application).
    bool sharedScreen_ = false;
    int64_t frames_ = 0;
    int exitCode_ = 0;
    uint64_t lastCounter_ = 0, openCounter_ = 0, fpsCounter_ = 0;
    int fpsFrames_ = 0;
    double fps_ = 0, frameMs_ = 0;
    double firstFrameSinceProcessMs_ = 0, firstFrameSinceOpenMs_ = 0;
};

}  // namespace td
