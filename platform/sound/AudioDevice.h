// Where the mixed sound goes: the machine's audio output, opened at a rate and a
// channel count, pulling interleaved 16-bit frames from the engine's mixer. A
// device either pulls on an audio thread of its own (the desktop's SDL device, in
// its callback) or is fed once a frame from the main thread (the browser's, which
// has one thread), in Pump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace td {

class AudioDevice {
public:
    // Writes the next `frames` frames of the device's channels, interleaved, at `out`.
    using Pull = void (*)(void* source, int16_t* out, size_t frames);

    virtual ~AudioDevice() = default;
    // Channels the device would like the mix in (the game's sounds are centred, so a
    // device that spreads one channel to every speaker asks for one).
    virtual int PreferredChannels() const { return 2; }
    // Opens silent at `rate` Hz and `channels` channels, pulling from `source` once
    // started. False when there is no device at all (said in the log).
    virtual bool Open(int rate, int channels, Pull pull, void* source) = 0;
    // Starts pulling.
    virtual void Start() = 0;
    // Once a frame on the main thread: a device fed from the frame pulls what its
    // queue needs here; one with an audio thread of its own has nothing to do.
    virtual void Pump() {}
    // Around a change to what the pull reads outside the mixer's own queue: the pull
    // does not run in between.
    virtual void Lock() {}
    virtual void Unlock() {}
    // Stops pulling and lets the output go; after it nothing is pulled.
    virtual void Close() = 0;
    // The driver in use ("pulseaudio", "dummy", "disk", "webaudio", ...), once open.
    virtual std::string driver() const = 0;
};

}  // namespace td
