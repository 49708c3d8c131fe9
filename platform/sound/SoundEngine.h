// The sound engine: named events posted on objects, playing ids, stop one, stop
// all. Backends: the recording engine (headless: remembers every post and stop so
// tests can assert on them) and the desktop mixer. Both read the sound bank, so an
// unknown event name logs one warning and plays nothing everywhere (without the
// warning when the bank could not be read at all: that was logged once already).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class GameObject;
class LogBook;
struct GameTime;
class SoundBank;

using PlayingId = uint32_t;

enum class SoundBus { Master, Music, Effects };

class SoundEngine {
public:
    virtual ~SoundEngine() = default;
    // Plays the event with `emitter` as its source; 0 when nothing plays.
    virtual PlayingId PostEvent(std::string_view eventName, const GameObject* emitter) = 0;
    virtual void StopPlayingID(PlayingId id) = 0;
    virtual void StopAll() = 0;
    virtual void SetVolume(SoundBus bus, float volume) { (void)bus; (void)volume; }
    virtual bool IsPlaying(PlayingId id) const { (void)id; return false; }
};

// A sound event chosen in the scene: the name of a bank entry. Empty posts nothing.
struct SoundEvent {
    std::string name;
    SoundEvent() = default;
    SoundEvent(const char* n) : name(n) {}
    SoundEvent(std::string n) : name(std::move(n)) {}
    bool empty() const { return name.empty(); }
    // Posts on `emitter`; 0 when the event is empty or nothing plays.
    PlayingId Post(SoundEngine& engine, const GameObject& emitter) const {
        return name.empty() ? 0 : engine.PostEvent(name, &emitter);
    }
};

class RecordingSoundEngine final : public SoundEngine {
public:
    struct Post {
        std::string eventName;
        std::string emitterName;
        int64_t frame;
        PlayingId id;
    };

    RecordingSoundEngine(LogBook& log, const GameTime& time, std::shared_ptr<const SoundBank> bank = nullptr);

    PlayingId PostEvent(std::string_view eventName, const GameObject* emitter) override;
    void StopPlayingID(PlayingId id) override;
    void StopAll() override;
    bool IsPlaying(PlayingId id) const override;

    const std::vector<Post>& posts() const { return posts_; }
    const std::vector<PlayingId>& stopped() const { return stopped_; }
    int stopAllCount() const { return stopAllCount_; }
    int CountPosts(std::string_view eventName) const;
    // Posts since the last call of ClearRecord.
    void ClearRecord();
    void SetBank(std::shared_ptr<const SoundBank> bank) { bank_ = std::move(bank); }

private:
    LogBook& log_;
    const GameTime& time_;
    std::shared_ptr<const SoundBank> bank_;
    std::vector<Post> posts_;
    std::vector<PlayingId> stopped_;
    std::set<PlayingId> playing_;
    std::set<std::string, std::less<>> warned_;
    int stopAllCount_ = 0;
    PlayingId nextId_ = 1;
};

}  // namespace td
