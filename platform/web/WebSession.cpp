// The web session: the WebGL context, the canvas's size, focus and visibility, and
// the frame the browser calls for.
#include "platform/web/WebSession.h"

#include "platform/core/World.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlText.h"
#include "platform/gl/GlUtil.h"
#include "platform/store/LocalStore.h"
#include "platform/sound/MixerSoundEngine.h"
#include "platform/web/Browser.h"
#include "platform/web/WebAudioDevice.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebUrlOpener.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace td {

namespace {
constexpr const char* kCanvas = "#canvas";
}  // namespace

WebSession::WebSession(World& world) : world_(world) {}

WebSession::~WebSession() {
    if (open_) {
        world_.SetRenderer(nullptr);
        world_.RemoveInputSource(input_.get());
    }
}

bool WebSession::Open(const WebOptions& options) {
    options_ = options;
    LogBook& log = world_.log();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    // The renderer smooths its own edges where it needs to; a multisampled canvas
    // costs a phone a resolve per frame.
    attrs.antialias = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context_ = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context_ <= 0) {
        log.Error("This browser gives no WebGL 2 context; the game cannot draw here.");
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    LoadGlFunctions(log);

    text_ = std::make_unique<TextSystem>();
    text_->Init(log);
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->Init(log, *text_, browser::GpuName())) {
        log.Error("The renderer could not start (see the shader messages above).");
        return false;
    }
    measuring_ = std::make_unique<FontMeasuring>(*text_);

    input_ = std::make_unique<WebInput>(world_);
    input_->Listen(kCanvas);
    input_->onFirstGesture = [] { WebAudioDevice::ResumeAfterGesture(); };
    emscripten_set_visibilitychange_callback(this, true, [](int type, const EmscriptenVisibilityChangeEvent* e, void* self) {
        return OnVisibility(type, e, self);
    });
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                 [](int type, const EmscriptenFocusEvent* e, void* self) { return OnFocus(type, e, self); });
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                  [](int type, const EmscriptenFocusEvent* e, void* self) { return OnFocus(type, e, self); });
    // Before the start scene loads: its cameras and canvases start on the game's screen.
    UpdateCanvasSize(true);

    // Synthesis starts now, a slice a frame; the device opens after the first frame.
    auto mixer = MixerSoundEngine::Create(log, options.bank, std::make_unique<WebAudioDevice>(log));
    mixer_ = mixer.get();
    world_.SetSoundEngine(std::move(mixer));

    world_.SetRenderer(renderer_.get());
    world_.AddInputSource(input_.get());
    world_.app().urlOpener = std::make_shared<WebUrlOpener>(log);
    // A page cannot close its tab: the menus offer no Quit.
    world_.app().canQuit = false;
    open_ = true;
    if (!options.startScene.empty()) world_.scenes().LoadSceneNow(options.startScene);
    if (world_.app().screenSharedByTwo != sharedScreen_) UpdateCanvasSize(true);
    return true;
}

void WebSession::UpdateCanvasSize(bool force) {
    browser::CanvasSize size = browser::MeasureCanvas();
    bool shared = world_.app().screenSharedByTwo;
    if (!force && size.cssWidth == cssWidth_ && size.cssHeight == cssHeight_ && size.pixelRatio == pixelRatio_ && shared == sharedScreen_)
        return;
    cssWidth_ = size.cssWidth;
    cssHeight_ = size.cssHeight;
    pixelRatio_ = size.pixelRatio;
    double w = std::max(1.0, std::round(size.cssWidth * size.pixelRatio));
    double h = std::max(1.0, std::round(size.cssHeight * size.pixelRatio));
    double scale = std::min(1.0, options_.maxLongSide / std::max(w, h));
    int dw = std::max(1, static_cast<int>(std::round(w * scale)));
    int dh = std::max(1, static_cast<int>(std::round(h * scale)));
    emscripten_set_canvas_element_size(kCanvas, dw, dh);

    SeatingLayout was = seating_.layout;
    // Side by side only for a screen that two players share, and wide enough for it.
    sharedScreen_ = shared;
    SeatingLayout layout = sharedScreen_ ? LayoutFor(SeatingChoice::Auto, dw, dh) : SeatingLayout::Across;
    seating_ = Seating::Make(layout, dw, dh);
    world_.input().screenWidth = seating_.screenWidth;
    world_.input().screenHeight = seating_.screenHeight;
    input_->SetScreen(seating_, cssWidth_, cssHeight_);
    // A touch held across a change of layout would land somewhere else.
    if (open_ && seating_.layout != was) input_->ReleaseAll();
}

void WebSession::SetFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    // As a phone app going to the background and back. Held touches and keys are lifted.
    if (!focused) {
        input_->ReleaseAll();
        // A phone may close a hidden tab without a word: what is pending is written now.
        world_.store().Save();
    }
    world_.NotifyApplicationBackground(!focused);
}

int WebSession::OnVisibility(int, const void* e, void* self) {
    auto* v = static_cast<const EmscriptenVisibilityChangeEvent*>(e);
    static_cast<WebSession*>(self)->SetFocus(!v->hidden);
    return 0;
}

int WebSession::OnFocus(int type, const void*, void* self) {
    static_cast<WebSession*>(self)->SetFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return 0;
}

void WebSession::Frame() {
    if (!open_) return;
    double start = browser::NowMs();
    double real = frames_ == 0 ? 1.0 / 60.0 : (start - lastFrameMs_) / 1000.0;
    lastFrameMs_ = start;
    UpdateCanvasSize(false);

    // The screen stays awake while a battle runs, where the browser allows it.
    bool awake = world_.app().sleepTimeout == SleepTimeout::NeverSleep;
    if (awake != awake_) {
        awake_ = awake;
        browser::KeepScreenAwake(awake);
    }
    renderer_->seating = seating_;
    world_.Step(options_.fixedDt > 0 ? options_.fixedDt : real);
    double soundStart = browser::NowMs();
    if (mixer_) mixer_->Update();
    double soundEnd = browser::NowMs();
    if (int n = world_.input().TakePendingVibrations(); n > 0) browser::Vibrate(std::min(n, 4) * 200);
    ++frames_;
    double end = browser::NowMs();
    cpuMs_[static_cast<size_t>(frames_ % static_cast<int64_t>(cpuMs_.size()))] = end - start;
    soundMs_[static_cast<size_t>(frames_ % static_cast<int64_t>(soundMs_.size()))] = soundEnd - soundStart;
    browser::SetFramesDrawn(static_cast<long>(frames_));
    if (frames_ == 1) {
        browser::SetFirstFrameMs(end);
        browser::SetPageState("running");
        if (mixer_) mixer_->OpenDevice();
        world_.log().Info("First frame drawn " + std::to_string(static_cast<int>(end)) + " ms after the page began to load.");
    }
}

double WebSession::Mean(const std::array<double, 120>& ring, int64_t frames) {
    size_t n = std::min(ring.size(), static_cast<size_t>(std::max<int64_t>(frames - 1, 0)));
    if (n == 0) return 0;
    // The first frame (scene load, shader compiles) is not a frame of play.
    double sum = 0;
    for (size_t k = 0; k < n; ++k) sum += ring[static_cast<size_t>((frames - static_cast<int64_t>(k)) % static_cast<int64_t>(ring.size()))];
    return sum / static_cast<double>(n);
}

double WebSession::frameCpuMs() const { return Mean(cpuMs_, frames_); }
double WebSession::soundCpuMs() const { return Mean(soundMs_, frames_); }
}  // namespace td
