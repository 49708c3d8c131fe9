// The SDL audio device: opening with the dummy fallback, the callback, closing.
#include "platform/sdl/SdlAudioDevice.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <dlfcn.h>

namespace td {

namespace {
// ALSA prints its own errors to stderr while SDL probes for a device (on a machine
// without a sound card, a screenful). SDL loads libasound by name; loading it first
// and giving it a silent error handler keeps the terminal clean. The failure itself
// is still seen: SDL reports it and we log it.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    static bool done = false;
    if (done) return;
    done = true;
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!lib) return;
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&IgnoreAlsaError);
    // The library stays loaded for SDL to use.
}
}  // namespace

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    d->pull_(d->source_, reinterpret_cast<int16_t*>(stream),
             static_cast<size_t>(bytes) / (sizeof(int16_t) * static_cast<size_t>(d->channels_)));
}

bool SdlAudioDevice::TryOpen() {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.Info(std::string("Audio could not start: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels_);
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log_.Info(std::string("No audio device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device_ != 0;
}

bool SdlAudioDevice::Open(int rate, int channels, Pull pull, void* source) {
    if (device_ != 0) return true;
    rate_ = rate;
    channels_ = channels;
    pull_ = pull;
    source_ = source;
    if (!TryOpen()) {
        // No sound card (or no sound server): the dummy driver keeps the game running.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!TryOpen()) return false;
        log_.Info("Audio: using the silent dummy driver.");
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    return true;
}

void SdlAudioDevice::Start() {
    // The device opened paused, and plays from here.
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::Lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SdlAudioDevice::Unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

}  // namespace td
