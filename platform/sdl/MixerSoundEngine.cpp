#include "platform/sdl/MixerSoundEngine.h"

#include "platform/core/Log.h"
#include "platform/sdl/SoundSynth.h"
#include "platform/sound/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace td {

namespace {
constexpr int kMixChannels = 32;

bool OpenDevice(LogBook& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Info(std::string("Audio could not start: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log.Info(std::string("No audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

MixerSoundEngine::MixerSoundEngine(LogBook& log, std::shared_ptr<const SoundBank> bank) : log_(log), bank_(std::move(bank)) {}

std::unique_ptr<MixerSoundEngine> MixerSoundEngine::Open(LogBook& log, std::shared_ptr<const SoundBank> bank) {
    if (!OpenDevice(log)) {
        // No sound card (or no sound server): the dummy driver keeps the game running.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!OpenDevice(log)) {
            log.Warning("No audio driver could be opened; the game runs without sound.");
            return nullptr;
        }
        log.Info("Audio: using the silent dummy driver.");
    }
    std::unique_ptr<MixerSoundEngine> e(new MixerSoundEngine(log, std::move(bank)));
    const char* driver = SDL_GetCurrentAudioDriver();
    e->driver_ = driver ? driver : "";
    int freq = 44100, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&freq, &format, &channels);
    e->rate_ = freq;
    e->channels_ = channels;
    if (format != AUDIO_S16SYS) log.Warning("The audio device does not mix 16-bit samples; sounds may be distorted.");
    Mix_AllocateChannels(kMixChannels);
    e->mixChannels_.resize(kMixChannels);
    if (e->bank_)
        for (auto& [name, recipe] : e->bank_->all()) {
            auto entry = std::make_unique<Entry>();
            entry->recipe = &recipe;
            e->byName_.emplace(name, entry.get());
            e->entries_.push_back(std::move(entry));
        }
    // Synthesis happens off the main thread: start-up does not wait for it.
    e->worker_ = std::thread([raw = e.get()] {
        for (auto& entry : raw->entries_) {
            if (raw->stopping_) break;
            std::call_once(entry->built, [&] { raw->Build(*entry); });
        }
    });
    return e;
}

MixerSoundEngine::~MixerSoundEngine() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
    Mix_HaltChannel(-1);
    // Chunks made by Mix_QuickLoad_RAW point into our samples: free them first.
    for (auto& e : entries_)
        if (e->chunk) Mix_FreeChunk(e->chunk);
    entries_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerSoundEngine::Build(Entry& e) {
    e.pcm = SynthesizeRecipe(*e.recipe, rate_, channels_);
    synthesised_.fetch_add(1);
}

void MixerSoundEngine::WaitForSynthesis() {
    for (auto& e : entries_) std::call_once(e->built, [&] { Build(*e); });
}

MixerSoundEngine::Entry* MixerSoundEngine::Find(std::string_view name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void MixerSoundEngine::ApplyVolume(int ch) {
    const Channel& c = mixChannels_[static_cast<size_t>(ch)];
    float v = c.volume * master_ * (c.music ? music_ : effects_);
    Mix_Volume(ch, static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

PlayingId MixerSoundEngine::PostEvent(std::string_view name, const GameObject*) {
    Entry* e = Find(name);
    if (!e) {
        if (warned_.insert(std::string(name)).second)
            log_.Warning("Sound event '" + std::string(name) + "' is not in the sound bank.");
        return 0;
    }
    const SoundRecipe& r = *e->recipe;
    if (r.recipe == "stop") {
        for (size_t ch = 0; ch < mixChannels_.size(); ++ch) {
            Channel& c = mixChannels_[ch];
            if (c.entry && c.entry->recipe->name == r.stops && Mix_Playing(static_cast<int>(ch))) {
                Mix_HaltChannel(static_cast<int>(ch));
                c = Channel{};
            }
        }
        return 0;
    }
    // Posted before the worker reached it: synthesise now (or wait for the worker).
    std::call_once(e->built, [&] { Build(*e); });
    if (e->pcm.empty()) return 0;
    if (!e->chunk) {
        e->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(e->pcm.data()), static_cast<Uint32>(e->pcm.size() * sizeof(int16_t)));
        if (!e->chunk) return 0;
    }
    bool music = r.bus == "music";
    int ch = Mix_PlayChannel(-1, e->chunk, r.loop ? -1 : 0);
    if (ch < 0) {
        // Every channel busy: the oldest effect gives way.
        PlayingId oldest = 0;
        int victim = -1;
        for (size_t i = 0; i < mixChannels_.size(); ++i)
            if (!mixChannels_[i].music && (victim < 0 || mixChannels_[i].id < oldest)) {
                victim = static_cast<int>(i);
                oldest = mixChannels_[i].id;
            }
        if (victim < 0) return 0;
        Mix_HaltChannel(victim);
        ch = Mix_PlayChannel(victim, e->chunk, r.loop ? -1 : 0);
        if (ch < 0) return 0;
    }
    PlayingId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    mixChannels_[static_cast<size_t>(ch)] = {id, e, std::clamp(r.volume, 0.0f, 1.0f), music};
    ApplyVolume(ch);
    return id;
}

void MixerSoundEngine::StopPlayingID(PlayingId id) {
    if (id == 0) return;
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (mixChannels_[ch].id == id) {
            Mix_HaltChannel(static_cast<int>(ch));
            mixChannels_[ch] = Channel{};
        }
}

void MixerSoundEngine::StopAll() {
    Mix_HaltChannel(-1);
    for (auto& c : mixChannels_) c = Channel{};
}

void MixerSoundEngine::SetVolume(SoundBus bus, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (bus == SoundBus::Master) master_ = volume;
    else if (bus == SoundBus::Music) music_ = volume;
    else effects_ = volume;
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (mixChannels_[ch].id) ApplyVolume(static_cast<int>(ch));
}

bool MixerSoundEngine::IsPlaying(PlayingId id) const {
    if (id == 0) return false;
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (mixChannels_[ch].id == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

}  // namespace td
