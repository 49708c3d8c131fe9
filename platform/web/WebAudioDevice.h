// The browser's audio output: emscripten's OpenAL (Web Audio underneath), one
// streaming source fed a queue of small buffers from the frame, since the web build
// has no audio thread of its own. Each Pump (once a frame) takes back the buffers
// that have played and refills them from the mixer, keeping about 100 ms queued;
// when the queue ran dry (the tab was hidden, so no frames ran) it starts again.
// Browsers let a page make sound only after a touch, click or key: until then, and
// whenever the browser holds its audio suspended, the mix is pulled and dropped at
// the pace it would have played, so sounds end on time and nothing piles up. The
// output itself (the AudioContext) is made on the first gesture, never before, so
// the page never asks the browser for audio it would refuse.
// The mix is one channel: every sound is centred, and the browser spreads it to
// every speaker.
#pragma once

#include "platform/sound/AudioDevice.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace td {

class LogBook;

class WebAudioDevice final : public AudioDevice {
public:
    // Frames in one queued buffer: 23 ms at 44.1 kHz.
    static constexpr int kBufferFrames = 1024;
    // Buffers kept queued after each Pump: 93 to 116 ms of sound ahead, so a frame
    // late by a few tens of milliseconds is not heard.
    static constexpr int kQueued = 5;
    // Buffers in all: the queue and one being refilled.
    static constexpr int kBuffers = kQueued + 1;

    explicit WebAudioDevice(LogBook& log);
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    int PreferredChannels() const override { return 1; }
    bool Open(int rate, int channels, Pull pull, void* source) override;
    void Start() override;
    void Pump() override;
    void Close() override;
    std::string driver() const override { return "webaudio"; }

    // Call from a touch, click or key handler (the browser counts the gesture only
    // while its event is handled): makes the output on the first one and resumes it
    // when the browser has suspended it. Before the device is open the gesture is
    // remembered, and the output is made when it opens.
    static void ResumeAfterGesture();

    // True once the browser plays what is queued.
    bool audible() const;
    // Times the queue ran dry and playback started again.
    int restarts() const { return restarts_; }
    // Frames pulled from the mixer, played or dropped.
    uint64_t framesPulled() const { return framesPulled_; }

private:
    // The OpenAL device, context, source and buffers; false when the browser has none.
    bool StartOutput();
    void StopOutput();
    // Pulls and drops what would have played in `ms` milliseconds.
    void Drop(double ms);
    // Takes back played buffers, fills and queues free ones, plays if stopped.
    void Refill();

    static WebAudioDevice* live_;
    static bool gestureSeen_;

    LogBook& log_;
    int rate_ = 0, channels_ = 1;
    Pull pull_ = nullptr;
    void* source_ = nullptr;
    bool open_ = false, started_ = false, outputFailed_ = false;
    double lastPumpMs_ = 0, dropCarry_ = 0;
    // The OpenAL objects (0 until the first gesture).
    void* alDevice_ = nullptr;
    void* alContext_ = nullptr;
    uint32_t alSource_ = 0;
    std::array<uint32_t, kBuffers> buffers_{};
    std::array<uint32_t, kBuffers> free_{};
    int freeCount_ = 0;
    std::vector<int16_t> block_;  // one buffer's frames, filled by the pull
    int restarts_ = 0;
    uint64_t framesPulled_ = 0;
};

}  // namespace td
