// The desktop session: SDL and GL start-up and shutdown, the frame loop's steps,
// window events (size, focus, close), the backend's keys and overlays, screenshots.
#include "platform/sdl/DesktopSession.h"

#include "platform/core/World.h"
#include "platform/sdl/DesktopInput.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlText.h"
#include "platform/gl/GlUtil.h"
#include "platform/gl/Screenshot.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/sound/MixerSoundEngine.h"
#include "platform/sound/SoundEngine.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/UI.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>

namespace td {

namespace {
// Taken as the backend's statics are set up: the start of the cold-start figure
// when the program gives none of its own (DesktopOptions::programStart).
const auto kBackendLoaded = std::chrono::steady_clock::now();

double MsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Where the seating is kept in the local store; its values are SeatingName's.
constexpr std::string_view kSeatingKey = "DesktopSeating";

// The help overlay: the rules and each player's own keys, on a card in each
// player's half, readable from their side. The game stands still while it shows.
const char* const kHelpRules[] = {
    "Swipe: step to the next point that way.",
    "Tap: shoot (six bullets; they come back one by one).",
    "Hold: charge, let go to fire: longer is stronger.",
    "  Held past 4 s, a spare power shot waits for your next tap.",
    "Both thumbs at once: a shield for 0.7 s that sends a shot",
    "  back one kind stronger; the strongest freezes for 3.5 s.",
    "Knock-out: 2 points. When the 60 s run out: 1 point if the",
    "  other player is down to a tenth of their health, else a draw.",
    "More than 2 points wins; at 2 to 2 the next round is sudden death.",
};
struct HelpKeys {
    const char* heading[2];  // across, side by side
    const char* rows[4];
};
const HelpKeys kHelpKeys[2] = {
    {{"Player one (bottom half)", "Player one (left half)"},
     {"W A S D  step     Space  tap, hold to charge", "Left Shift  shield     E  left-thumb pad",
      "Pad: stick or d-pad step, A tap or hold,", "both shoulders shield, X left-thumb pad"}},
    {{"Player two (top half)", "Player two (right half)"},
     {"Arrows  step     Enter  tap, hold to charge", "Right Shift  shield     Right Ctrl  left-thumb pad",
      "Pad: stick or d-pad step, A tap or hold,", "both shoulders shield, X left-thumb pad"}},
};
const char* const kHelpNotes[] = {
    "Mouse: left button a touch, right button two thumbs; wheel scrolls.",
    "Esc pause   P shake   F1 help   F3 FPS   F11 full screen",
};
// The last line, by the layout on show.
const char* const kSeatingNotes[] = {
    "F2 seating: across, as on a phone (F2 for side by side)",
    "F2 seating: side by side, each half upright (F2 for across)",
};
}  // namespace

DesktopSession::DesktopSession(World& world) : world_(world) {}

DesktopSession::~DesktopSession() { Close(); }

bool DesktopSession::Open(const DesktopOptions& options) {
    options_ = options;
    openCounter_ = SDL_GetPerformanceCounter();
    LogBook& log = world_.log();
    // Real touches also arrive as mouse events (filtered); the mouse makes no touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Pads keep playing when the window system gives no focus (Xvfb without a window
    // manager, the offscreen driver); a real focus loss pauses the game anyway.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.Error(std::string("The window system could not start: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Thumb Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        log.Error(std::string("The window could not be opened: ") + SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log.Error(std::string("No OpenGL 3.3 core context: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!LoadGlFunctions(log)) {
        Close();
        return false;
    }
    vsyncActive_ = vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);

    text_ = std::make_unique<TextSystem>();
    text_->Init(log);
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->Init(log, *text_)) {
        log.Error("The renderer could not start (see the shader messages above).");
        Close();
        return false;
    }
    measuring_ = std::make_unique<FontMeasuring>(*text_);

    input_ = std::make_unique<DesktopInput>(world_);
    seatingChoice_ = options.seating.value_or(SeatingChoice::Across);
    if (!options.seating && options.rememberSeating) {
        std::string kept = world_.store().GetString(kSeatingKey, SeatingName(SeatingChoice::Auto));
        if (!ParseSeating(kept, seatingChoice_)) {
            log.Warning("The stored seating '" + kept + "' is not auto, sideBySide or across; the window picks its own.");
            seatingChoice_ = SeatingChoice::Auto;
        }
    }
    // Before the start scene loads: its cameras and canvases start on the game's screen.
    UpdateDrawableSize();

    // The mixer starts synthesising now; its device opens after the first frame.
    auto mixer = MixerSoundEngine::Create(log, options.bank, std::make_unique<SdlAudioDevice>(log));
    mixer_ = mixer.get();
    world_.SetSoundEngine(std::move(mixer));

    world_.SetRenderer(renderer_.get());
    world_.AddInputSource(input_.get());
    world_.app().urlOpener = std::make_shared<SdlUrlOpener>();
    open_ = true;
    if (!options.startScene.empty()) world_.scenes().LoadSceneNow(options.startScene);
    // Seated for the first scene as it is (a battle opened directly may sit side by side).
    if (world_.app().screenSharedByTwo != sharedScreen_) UpdateDrawableSize();
    lastCounter_ = fpsCounter_ = SDL_GetPerformanceCounter();
    return true;
}

void DesktopSession::StartPadsAndSensors() {
    // Pads and sensors are optional: a machine without them still plays.
    LogBook& log = world_.log();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log.Info(std::string("No game controller support: ") + SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) log.Info(std::string("No sensor support: ") + SDL_GetError());
    input_->OpenDevices();
}

void DesktopSession::Close() {
    if (open_) {
        // The world lives on after the window (quit notifications, the report):
        // give it headless services before ours go.
        world_.SetRenderer(nullptr);
        world_.RemoveInputSource(input_.get());
        world_.app().urlOpener.reset();
        world_.SetSoundEngine(std::make_unique<RecordingSoundEngine>(world_.log(), world_.time(), options_.bank));
        mixer_ = nullptr;
        open_ = false;
    }
    measuring_.reset();
    input_.reset();
    if (renderer_) renderer_->Shutdown();
    renderer_.reset();
    text_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
}

void DesktopSession::UpdateDrawableSize() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    drawableW_ = dw;
    drawableH_ = dh;
    SeatingLayout was = seating_.layout;
    // Side by side only for a screen that two players share; menus are shown whole.
    sharedScreen_ = world_.app().screenSharedByTwo;
    SeatingLayout layout = sharedScreen_ ? LayoutFor(seatingChoice_, dw, dh) : SeatingLayout::Across;
    seating_ = Seating::Make(layout, dw, dh);
    world_.input().screenWidth = seating_.screenWidth;
    world_.input().screenHeight = seating_.screenHeight;
    input_->SetScreen(seating_, ww, wh);
    if (open_ && seating_.layout == was) return;
    // A touch held across a change of layout would land somewhere else on the new
    // screen: held touches are lifted (cancelled), as when the window loses its focus.
    if (open_) input_->ReleaseAll();
    world_.log().Info(std::string("Seating: ") + (seating_.layout == SeatingLayout::SideBySide ? "side by side" : "across") +
                      ", the game's screen " + std::to_string(seating_.screenWidth) + " x " +
                      std::to_string(seating_.screenHeight) + ".");
}

void DesktopSession::ToggleSeating() {
    // On a menu the layout shown is always across: toggle what a battle would show.
    SeatingLayout wouldShow = LayoutFor(seatingChoice_, drawableW_, drawableH_);
    seatingChoice_ = ToggledChoice(wouldShow);
    if (options_.rememberSeating) {
        world_.store().SetString(kSeatingKey, SeatingName(seatingChoice_));
        world_.store().Save();
    }
    UpdateDrawableSize();
}

void DesktopSession::SetFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    // Like a phone app going to the background and back. Held keys and touches are lifted.
    if (!focused) input_->ReleaseAll();
    world_.NotifyApplicationBackground(!focused);
}

void DesktopSession::ToggleHelp() {
    showHelp = !showHelp;
    // Keys and buttons held when the card comes up are let go: they must not act
    // when it goes.
    if (showHelp && input_) input_->ReleaseAll();
}

void DesktopSession::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateDrawableSize();
}

void DesktopSession::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; return;
        case SDL_KEYDOWN:
            if (!e.key.repeat) {
                if (e.key.keysym.scancode == SDL_SCANCODE_F1 || (showHelp && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE)) {
                    ToggleHelp();
                    return;
                }
                if (e.key.keysym.scancode == SDL_SCANCODE_F2) { ToggleSeating(); return; }
                if (e.key.keysym.scancode == SDL_SCANCODE_F3) { showFps = !showFps; return; }
                if (e.key.keysym.scancode == SDL_SCANCODE_F11) { ToggleFullscreen(); return; }
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: UpdateDrawableSize(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: SetFocus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: SetFocus(true); break;
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                default: break;
            }
            break;
        default: break;
    }
    // The game stands still under the help card: no key or click reaches it.
    if (showHelp && e.type != SDL_JOYDEVICEADDED && e.type != SDL_JOYDEVICEREMOVED && e.type != SDL_CONTROLLERDEVICEADDED &&
        e.type != SDL_CONTROLLERDEVICEREMOVED)
        return;
    input_->HandleEvent(e);
}

bool DesktopSession::Frame() {
    if (!open_) return false;
    uint64_t now = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double real = frames_ == 0 ? 1.0 / 60.0 : static_cast<double>(now - lastCounter_) / freq;
    lastCounter_ = now;
    PassClock& clock = renderer_->passClock;
    clock.Start();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (quit_) return false;

    // The game asks for the screen to stay awake during play.
    bool allow = world_.app().sleepTimeout != SleepTimeout::NeverSleep;
    if (allow != screenSaverAllowed_) {
        screenSaverAllowed_ = allow;
        if (allow) SDL_EnableScreenSaver();
        else SDL_DisableScreenSaver();
    }

    // A new scene came in (a battle after a menu, or back): seat it as it wants.
    if (world_.app().screenSharedByTwo != sharedScreen_) UpdateDrawableSize();
    renderer_->seating = seating_;
    // The help card holds the game: the frame is drawn as it stands, nothing steps.
    if (showHelp) world_.Redraw();
    else world_.Step(options_.fixedDt > 0 ? options_.fixedDt : real);
    if (mixer_) mixer_->Update();
    input_->Rumble(world_.input().TakePendingVibrations());
    DrawOverlays();
    clock.Mark(FramePass::Overlays);
    ++frames_;

    bool last = options_.frames > 0 && frames_ >= options_.frames;
    if (last && !options_.screenshotPath.empty() && !SaveScreenshot(options_.screenshotPath)) exitCode_ = 1;
    SDL_GL_SwapWindow(window_);
    clock.Mark(FramePass::Swap);
    if (frames_ == 1) {
        firstFrameSinceOpenMs_ = static_cast<double>(SDL_GetPerformanceCounter() - openCounter_) / freq * 1000.0;
        firstFrameSinceProcessMs_ = MsSince(options_.programStart.value_or(kBackendLoaded));
        world_.log().Info("First frame shown " + std::to_string(static_cast<int>(firstFrameSinceProcessMs_)) + " ms after start.");
        // Sounds posted so far start now.
        mixer_->OpenDevice();
        StartPadsAndSensors();
    }

    ++fpsFrames_;
    double since = static_cast<double>(SDL_GetPerformanceCounter() - fpsCounter_) / freq;
    if (since >= 0.5) {
        fps_ = fpsFrames_ / since;
        frameMs_ = since * 1000.0 / fpsFrames_;
        fpsFrames_ = 0;
        fpsCounter_ = SDL_GetPerformanceCounter();
    }
    // Without vsync an interactive run would spin: sleep to the frame cap.
    if (!vsyncActive_ && options_.frames == 0 && frameCap > 0) {
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        double wait = 1.0 / frameCap - spent;
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    return !last && !world_.app().quitRequested();
}

void DesktopSession::DrawOverlays() {
    if (!showHelp && !showFps) return;
    UiRenderer& ui = renderer_->ui();
    int w = drawableW_, h = drawableH_;
    ui.Begin(w, h);
    float unit = std::max(12.0f, static_cast<float>(h) / 40.0f);
    if (showFps) {
        char line[64];
        if (fps_ > 0) std::snprintf(line, sizeof line, "%.0f FPS  %.2f ms", fps_, frameMs_);
        else std::snprintf(line, sizeof line, "-- FPS");
        ui.FillRect({8, static_cast<float>(h) - unit * 1.6f - 8, unit * 9.5f, unit * 1.6f}, Color(0, 0, 0, 0.6f), 6);
        ui.DrawString(line, {8 + unit * 0.4f, static_cast<float>(h) - unit * 1.3f - 8}, unit, Color(0.4f, 1, 0.6f, 1));
    }
    if (showHelp) {
        bool side = seating_.layout == SeatingLayout::SideBySide;
        float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // Each player's half of the window: side by side both upright; across, the
        // top player's card is the bottom one's turned half round about the centre.
        Rect halves[2] = {side ? Rect{0, 0, fw / 2, fh} : Rect{0, 0, fw, fh / 2}, side ? Rect{fw / 2, 0, fw / 2, fh} : Rect{0, 0, fw, fh / 2}};
        for (int player = 0; player < 2; ++player) {
            if (player == 1 && !side) ui.TurnAbout({fw / 2, fh / 2});
            DrawHelpCard(ui, halves[player], player, side);
            ui.Unturn();
        }
    }
    ui.End();
}

void DesktopSession::DrawHelpCard(UiRenderer& ui, Rect half, int player, bool side) {
    int lines = 1 + static_cast<int>(std::size(kHelpRules)) + 1 + 1 + 4 + 1 + static_cast<int>(std::size(kHelpNotes)) + 1;
    // Sized to the half: every line readable, nothing past its edge.
    float lineH = std::min(half.height / (static_cast<float>(lines) + 1.5f), half.width / 26.0f);
    float size = lineH * 0.68f;
    float boxW = std::min(half.width - 16, lineH * 30), boxH = lineH * (static_cast<float>(lines) + 0.9f);
    Rect box{half.x + (half.width - boxW) / 2, half.y + (half.height - boxH) / 2, boxW, boxH};
    ui.FillRect(box, Color(0.02f, 0.02f, 0.08f, 0.95f), 14);
    const Color title = Color::FromBytes(31, 254, 254), key = Color(1.0f, 0.85f, 0.35f, 1), text = Color(0.92f, 0.92f, 0.95f, 1);
    float left = box.x + lineH * 0.7f, y = box.y + box.height - lineH * 1.2f;
    auto line = [&](const char* s, Color c, float scale = 1) {
        ui.DrawString(s, {left, y}, size * scale, c);
        y -= lineH;
    };
    line("THUMB DUEL  -  HOW TO PLAY (F1 to close)", title, 1.1f);
    for (const char* rule : kHelpRules) line(rule, text);
    y -= lineH * 0.5f;
    line(kHelpKeys[player].heading[side ? 1 : 0], title);
    for (const char* row : kHelpKeys[player].rows) line(row, key);
    y -= lineH * 0.5f;
    for (const char* note : kHelpNotes) line(note, text);
    line(kSeatingNotes[side ? 1 : 0], text);
}

bool DesktopSession::SaveScreenshot(const std::string& path) {
    auto pixels = ReadFramePixels(drawableW_, drawableH_);
    if (!WritePng(path, pixels, drawableW_, drawableH_)) {
        world_.log().Error("The screenshot could not be written to '" + path + "'.");
        return false;
    }
    return true;
}

}  // namespace td
