// The desktop's audio output: an SDL audio device whose callback pulls the mix on
// SDL's audio thread. When the default driver has no device (no sound card, no
// sound server) it falls back to SDL's silent "dummy" driver, so the game always
// runs; ALSA's own complaints while SDL probes are kept off the terminal.
#pragma once

#include "platform/sound/AudioDevice.h"

#include <cstdint>
#include <string>

namespace td {

class LogBook;

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(LogBook& log) : log_(log) {}
    ~SdlAudioDevice() override { Close(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // SDL is asked for exactly this format (no changes allowed: it converts for the
    // hardware itself).
    bool Open(int rate, int channels, Pull pull, void* source) override;
    void Start() override;
    void Lock() override;
    void Unlock() override;
    // Waits for a block being mixed: after it nothing is pulled.
    void Close() override;
    std::string driver() const override { return driver_; }

private:
    // SDL's callback: the whole block from the pull.
    static void Callback(void* self, uint8_t* stream, int bytes);
    // Opens the device paused on the current driver; false when there is none.
    bool TryOpen();

    LogBook& log_;
    int rate_ = 0, channels_ = 0;
    Pull pull_ = nullptr;
    void* source_ = nullptr;
    uint32_t device_ = 0;  // 0 while none is open
    std::string driver_;
};

}  // namespace td
