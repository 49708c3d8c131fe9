// The browser's audio device: the OpenAL output made on the first gesture, the
// buffer queue refilled each frame, and the mix dropped at playing pace while the
// browser holds audio back.
#include "platform/web/WebAudioDevice.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#include <algorithm>

namespace td {

namespace {
// AL_SOFT_source_spatialize, which emscripten's OpenAL knows but its headers do not
// name: off, so the one-channel mix goes to the speakers as it is, not through a panner.
constexpr ALenum kSourceSpatialize = 0x1214;
// At most this much is dropped in one Pump: a page that was hidden for minutes does
// not spend a frame mixing them.
constexpr double kMaxDropMs = 250;

ALCdevice* AlDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AlContext(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

WebAudioDevice* WebAudioDevice::live_ = nullptr;
bool WebAudioDevice::gestureSeen_ = false;

WebAudioDevice::WebAudioDevice(LogBook& log) : log_(log) {}

WebAudioDevice::~WebAudioDevice() { Close(); }

bool WebAudioDevice::Open(int rate, int channels, Pull pull, void* source) {
    TD_ASSERT(channels == 1 || channels == 2, "the browser's device plays one or two channels");
    rate_ = rate;
    channels_ = channels;
    pull_ = pull;
    source_ = source;
    block_.assign(static_cast<size_t>(kBufferFrames * channels), 0);
    open_ = true;
    live_ = this;
    return true;
}

void WebAudioDevice::Start() {
    started_ = true;
    lastPumpMs_ = emscripten_get_now();
    // A gesture came before the device opened: the browser lets the page start audio.
    if (gestureSeen_) StartOutput();
}

void WebAudioDevice::ResumeAfterGesture() {
    gestureSeen_ = true;
    WebAudioDevice* d = live_;
    if (!d || !d->started_) return;
    if (!d->alContext_) {
        d->StartOutput();
        return;
    }
    // Suspended since (another tab took the audio, the phone was locked): resumed
    // while the gesture is being handled.
    EM_ASM({
        var c = AL.contexts[$0];
        if (c && c.audioCtx.state != 'running') c.audioCtx.resume();
    }, d->alContext_);
}

bool WebAudioDevice::StartOutput() {
    if (alContext_ || outputFailed_) return alContext_ != nullptr;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context) {
        if (device) alcCloseDevice(device);
        // Said once: every later touch would only fail the same way.
        outputFailed_ = true;
        log_.Warning("The browser's audio could not start; the game runs without sound.");
        return false;
    }
    alcMakeContextCurrent(context);
    alDevice_ = device;
    alContext_ = context;
    alGenSources(1, &alSource_);
    alSourcei(alSource_, kSourceSpatialize, AL_FALSE);
    alGenBuffers(kBuffers, buffers_.data());
    free_ = buffers_;
    freeCount_ = kBuffers;
    // Made inside a gesture, the context runs at once; the resume is for a browser
    // that made it suspended all the same.
    EM_ASM({
        var c = AL.contexts[$0];
        if (c && c.audioCtx.state != 'running') c.audioCtx.resume();
    }, alContext_);
    log_.Info("Audio: the browser's audio started.");
    return true;
}

bool WebAudioDevice::audible() const {
    if (!alContext_) return false;
    return EM_ASM_INT({
        var c = AL.contexts[$0];
        return c && c.audioCtx.state == 'running' ? 1 : 0;
    }, alContext_) != 0;
}

void WebAudioDevice::Pump() {
    if (!started_) return;
    double now = emscripten_get_now();
    double elapsed = now - lastPumpMs_;
    lastPumpMs_ = now;
    if (audible()) Refill();
    else Drop(elapsed);
}

void WebAudioDevice::Drop(double ms) {
    dropCarry_ += std::clamp(ms, 0.0, kMaxDropMs) * rate_ / 1000.0;
    while (dropCarry_ >= 1) {
        int frames = static_cast<int>(std::min<double>(dropCarry_, kBufferFrames));
        pull_(source_, block_.data(), static_cast<size_t>(frames));
        framesPulled_ += static_cast<uint64_t>(frames);
        dropCarry_ -= frames;
    }
}

void WebAudioDevice::Refill() {
    // Played buffers come back first: a source that ran dry has played them all.
    ALint processed = 0;
    alGetSourcei(alSource_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && freeCount_ < kBuffers; --processed) alSourceUnqueueBuffers(alSource_, 1, &free_[static_cast<size_t>(freeCount_++)]);
    const ALenum format = channels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const ALsizei bytes = static_cast<ALsizei>(block_.size() * sizeof(int16_t));
    while (kBuffers - freeCount_ < kQueued) {
        ALuint buffer = free_[static_cast<size_t>(--freeCount_)];
        pull_(source_, block_.data(), kBufferFrames);
        framesPulled_ += kBufferFrames;
        alBufferData(buffer, format, block_.data(), bytes, rate_);
        alSourceQueueBuffers(alSource_, 1, &buffer);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(alSource_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
    // The first start, or the queue ran dry while no frames came (a hidden tab).
    if (state == AL_STOPPED) ++restarts_;
    alSourcePlay(alSource_);
}

void WebAudioDevice::StopOutput() {
    if (!alContext_) return;
    alSourceStop(alSource_);
    alSourcei(alSource_, AL_BUFFER, 0);
    alDeleteSources(1, &alSource_);
    alDeleteBuffers(kBuffers, buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AlContext(alContext_));
    alcCloseDevice(AlDevice(alDevice_));
    alContext_ = alDevice_ = nullptr;
    alSource_ = 0;
    freeCount_ = 0;
}

void WebAudioDevice::Close() {
    StopOutput();
    open_ = started_ = false;
    if (live_ == this) live_ = nullptr;
}

}  // namespace td
