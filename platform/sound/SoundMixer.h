// The mixer that runs on the audio thread: up to kVoices sounds at once, effects
// read from their stored samples (upsampled when kept at a lower rate) and music
// synthesised as it plays, summed into the device's interleaved 16-bit blocks.
// The main thread drives it through a queue of commands that only it writes and
// only the audio thread reads, so neither ever waits for the other; which voices
// still play it reads from one atomic per voice. Mixing allocates nothing.
#pragma once

#include "platform/sound/SoundSynth.h"
#include "platform/sound/SoundEngine.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace td {

class SoundMixer {
public:
    static constexpr int kVoices = 32;
    // Frames mixed in one piece (longer blocks are mixed in pieces of this).
    static constexpr size_t kBlockFrames = 1024;
    // Commands that may wait for the next block: far more than a frame posts.
    static constexpr size_t kQueueSize = 512;

    explicit SoundMixer(int channels);
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Main thread. Each starts with the next block the device asks for; the sound
    // and track must outlive the voice. False when the queue is full (the audio
    // thread has stalled) and nothing changes.
    bool PlayEffect(int voice, PlayingId id, const EffectSamples& samples, float gain, bool loop);
    bool PlayMusic(int voice, PlayingId id, const MusicTrack& track, float gain, bool loop);
    bool Stop(int voice);
    bool SetGain(int voice, float gain);
    // The id a voice plays, 0 once it has ended or was stopped.
    PlayingId Playing(int voice) const { return live_[static_cast<size_t>(voice)].load(std::memory_order_acquire); }

    // Audio thread: the next `frames` frames of `channels` interleaved samples
    // (every channel the same: the game's sounds are centred), overwriting `out`.
    void Mix(int16_t* out, size_t frames);

private:
    enum class Kind : uint8_t { Effect, Music, Stop, Gain };
    struct Command {
        Kind kind = Kind::Stop;
        int voice = 0;
        PlayingId id = 0;
        const EffectSamples* effect = nullptr;
        const MusicTrack* track = nullptr;
        float gain = 0;
        bool loop = false;
    };
    struct Voice {
        PlayingId id = 0;  // 0: silent
        const EffectSamples* effect = nullptr;
        const Upsampler* upsampler = nullptr;
        size_t position = 0;
        MusicStream music;
        bool isMusic = false;
        bool loop = false;
        float gain = 0;
    };
    bool Push(const Command& command);
    void Apply(const Command& command);
    // Adds the voice into acc_; false once it has ended.
    bool MixVoice(Voice& voice, size_t frames);
    void End(Voice& voice, size_t index);

    int channels_;
    std::array<Voice, kVoices> voices_{};
    std::array<std::atomic<PlayingId>, kVoices> live_{};
    std::array<Command, kQueueSize> queue_{};
    std::atomic<size_t> head_{0}, tail_{0};  // written by the main and the audio thread
    std::array<float, kBlockFrames> acc_{};
};

}  // namespace td
