// The sound engine that plays: the sound bank's recipes mixed by our own SoundMixer
// into an AudioDevice (SDL's on the desktop, the browser's on the web).
// With threads (the desktop) a worker makes the effects at start-up, short ones
// first, each mono at its own rate, and events of the same recipe share one copy;
// once the device is open (after the first frame) it finds each music track's
// loudness (one pass over its loop, nothing kept). Without threads (the browser,
// which has one) Update does the same work a slice at a time, in the same order,
// for at most a bounded share of each frame.
// Music is synthesised as it plays, wherever the device pulls: the desktop's audio
// thread, or the browser's frame. An effect posted before its turn is synthesised
// on the spot (a few milliseconds); a music track posted before it is ready gets
// its playing id at once and starts as soon as it is made (Update, once a frame),
// so start-up never waits for music.
// Playing ids map to mixer voices; music loops on the music bus; master, music
// and effects volumes multiply each event's own volume.
// An unknown event name logs one warning per name (none when the whole bank
// failed to load, which was logged once) and plays nothing; a "stop"
// recipe stops every playing instance of the event it names.
// The bank's bounds (SoundRecipe.h) cap what synthesis takes: each effect at most
// about 13 s (a working buffer of 4.7 MB while it is made, 1.2 MB kept), the whole
// bank 300 s of sound. Destroying the engine stops the worker mid-sound, so
// closing never waits on synthesis.
#pragma once

#include "platform/sound/AudioDevice.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundSynth.h"
#include "platform/sound/SoundEngine.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace td {

class LogBook;
class SoundBank;
struct SoundRecipe;

// How the engine makes its sounds.
struct MixerSoundOptions {
    // A worker thread synthesises (the desktop); without it, Update does (the
    // browser's build has no threads, and a test can ask for the same).
#ifdef __EMSCRIPTEN__
    bool threads = false;
#else
    bool threads = true;
#endif
    // Without threads: milliseconds of each Update spent synthesising, at most (one
    // slice more at worst); 0 makes exactly one slice per Update.
    double synthesisMsPerUpdate = 2;
};

class MixerSoundEngine final : public SoundEngine {
public:
    // Samples of synthesis in one slice, between two looks at the clock: about a
    // tenth of a millisecond of work, under half for the heaviest recipe.
    static constexpr size_t kSliceSamples = 512;

    // Reads the bank and starts synthesising; the device is not open yet: what is
    // posted now starts once OpenDevice has run (the window opens first, so the first
    // frame does not wait for the audio driver). Without a device nothing ever plays.
    static std::unique_ptr<MixerSoundEngine> Create(LogBook& log, std::shared_ptr<const SoundBank> bank,
                                                    std::unique_ptr<AudioDevice> device, MixerSoundOptions options = {});
    // Opens the audio device (SDL's falls back to its "dummy" driver when there is
    // no sound card, so the game always runs). False only when even that fails
    // (logged); the engine then plays nothing.
    bool OpenDevice();
    // Create and OpenDevice; null when no device could be opened.
    static std::unique_ptr<MixerSoundEngine> Open(LogBook& log, std::shared_ptr<const SoundBank> bank,
                                                  std::unique_ptr<AudioDevice> device, MixerSoundOptions options = {});
    ~MixerSoundEngine() override;
    MixerSoundEngine(const MixerSoundEngine&) = delete;
    MixerSoundEngine& operator=(const MixerSoundEngine&) = delete;

    PlayingId PostEvent(std::string_view eventName, const GameObject* emitter) override;
    void StopPlayingID(PlayingId id) override;
    void StopAll() override;
    void SetVolume(SoundBus bus, float volume) override;
    bool IsPlaying(PlayingId id) const override;

    // The audio driver in use ("pulseaudio", "dummy", "disk", "webaudio", ...).
    const std::string& driver() const { return driver_; }
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    bool threads() const { return threads_; }
    // Once a frame: without threads, slices of synthesis first (for at most
    // synthesisMsPerUpdate); then starts what was posted before its sound was ready,
    // and feeds a device that is fed from the frame.
    void Update();
    // Blocks until the whole bank is synthesised (tests, benchmarks).
    void WaitForSynthesis();
    // Distinct sounds made so far (events of one recipe share a sound).
    int synthesisedCount() const { return synthesised_.load(); }
    int soundCount() const { return static_cast<int>(sounds_.size()); }
    // Bytes of sound kept: the effects' samples, the music tracks and the mixer.
    size_t bytesHeld() const;
    // The samples the event's sound keeps (null for music, stop and unknown names);
    // events that share a recipe give the same samples.
    const EffectSamples* EffectOf(std::string_view eventName) const;

private:
    enum : int { kPending = 0, kBuilding = 1, kReady = 2 };
    // What one recipe makes, shared by every event with that recipe.
    struct Sound {
        const SoundRecipe* recipe = nullptr;  // the first of its events
        bool isMusic = false;
        std::atomic<int> state{kPending};     // written by whichever thread builds it
        EffectSamples effect;                 // read only once state is kReady
        MusicTrack music;                     // the same
        // Without threads, the work under way while the state is kBuilding.
        std::unique_ptr<EffectSynth> effectSynth;
        std::unique_ptr<MusicGainFinder> gainFinder;
    };
    struct Entry {
        const SoundRecipe* recipe = nullptr;
        Sound* sound = nullptr;
    };
    struct Deferred {
        PlayingId id;
        Entry* entry;
    };
    struct Channel {
        PlayingId id = 0;
        const Entry* entry = nullptr;
        float volume = 1;
        bool music = false;
    };
    MixerSoundEngine(LogBook& log, std::shared_ptr<const SoundBank> bank, std::unique_ptr<AudioDevice> device,
                     MixerSoundOptions options);
    // Claims and synthesises a sound that nobody has started (without threads, also
    // finishes one under way); true when it is ready.
    bool TryBuild(Sound& s);
    // Without threads: up to `samples` samples of a sound's synthesis, started if need
    // be; true when it is ready.
    bool BuildSome(Sound& s, size_t samples);
    // Without threads: the sound to work on next (a posted one first, then the
    // shortest left; music once the device is open); null when none is left.
    Sound* NextToBuild();
    // Without threads: slices of synthesis until this Update's share is spent.
    void SynthesiseSlices();
    static void PullMix(void* mixer, int16_t* out, size_t frames);
    void StartOnChannel(PlayingId id, Entry& e);
    Entry* Find(std::string_view name);
    const Entry* Find(std::string_view name) const;
    float ChannelGain(const Channel& c) const;
    void Stop(size_t channel);
    // The queue to the audio thread was full: what was asked is dropped, said once.
    void Dropped();
    // The worker sleeps here until it may find the music's loudness, is wanted, or stops.
    void WaitToBeWoken();
    void Wake();

    LogBook& log_;
    std::shared_ptr<const SoundBank> bank_;
    std::unique_ptr<AudioDevice> device_;
    bool threads_;
    std::chrono::duration<double, std::milli> sliceBudget_;
    std::string driver_;
    int rate_ = 44100, channels_ = 2;
    std::vector<std::unique_ptr<Sound>> sounds_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unique_ptr<SoundMixer> mixer_;
    std::map<std::string, Entry*, std::less<>> byName_;
    std::vector<Channel> mixChannels_;
    std::vector<Deferred> deferred_;
    std::set<std::string, std::less<>> warned_;
    // Every sound, shortest first: the order synthesis takes (without threads, from
    // `nextToBuild_` on).
    std::vector<Sound*> order_;
    size_t nextToBuild_ = 0;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> musicTurn_{false};  // the device is open: the worker goes on to the music
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::atomic<int> synthesised_{0};
    std::atomic<Sound*> wanted_{nullptr};  // posted and waiting: synthesised next
    PlayingId nextId_ = 1;
    bool deviceOpen_ = false, deviceFailed_ = false, warnedDropped_ = false;
    float master_ = 1, music_ = 0.7f, effects_ = 1;
};

}  // namespace td
