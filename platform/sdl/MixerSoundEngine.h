// The desktop sound engine: SDL2_mixer playing the sound bank's recipes, which a
// worker thread synthesises at start-up (an event posted before its turn is
// synthesised on the spot). Playing ids map to mixer channels; music loops on the
// music bus; master, music and effects volumes multiply each event's own volume.
// An unknown event name logs one warning per name and plays nothing; a "stop"
// recipe stops every playing instance of the event it names.
#pragma once

#include "platform/sound/SoundEngine.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace td {

class LogBook;
class SoundBank;
struct SoundRecipe;

class MixerSoundEngine final : public SoundEngine {
public:
    // Opens the audio device; when the default driver has no device (no sound card)
    // it falls back to the "dummy" driver, so the game always runs. Null only when
    // even that fails (the reason is logged).
    static std::unique_ptr<MixerSoundEngine> Open(LogBook& log, std::shared_ptr<const SoundBank> bank);
    ~MixerSoundEngine() override;
    MixerSoundEngine(const MixerSoundEngine&) = delete;
    MixerSoundEngine& operator=(const MixerSoundEngine&) = delete;

    PlayingId PostEvent(std::string_view eventName, const GameObject* emitter) override;
    void StopPlayingID(PlayingId id) override;
    void StopAll() override;
    void SetVolume(SoundBus bus, float volume) override;
    bool IsPlaying(PlayingId id) const override;

    // The SDL audio driver in use ("pulseaudio", "dummy", "disk", ...).
    const std::string& driver() const { return driver_; }
    int sampleRate() const { return rate_; }
    // Blocks until the worker has synthesised the whole bank (tests, benchmarks).
    void WaitForSynthesis();
    int synthesisedCount() const { return synthesised_.load(); }

private:
    struct Entry {
        const SoundRecipe* recipe = nullptr;
        std::once_flag built;
        std::vector<int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        PlayingId id = 0;
        const Entry* entry = nullptr;
        float volume = 1;
        bool music = false;
    };
    MixerSoundEngine(LogBook& log, std::shared_ptr<const SoundBank> bank);
    void Build(Entry& e);
    Entry* Find(std::string_view name);
    void ApplyVolume(int channel);

    LogBook& log_;
    std::shared_ptr<const SoundBank> bank_;
    std::string driver_;
    int rate_ = 44100, channels_ = 2;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::map<std::string, Entry*, std::less<>> byName_;
    std::vector<Channel> mixChannels_;
    std::set<std::string, std::less<>> warned_;
    std::thread worker_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> synthesised_{0};
    PlayingId nextId_ = 1;
    float master_ = 1, music_ = 0.7f, effects_ = 1;
};

}  // namespace td
