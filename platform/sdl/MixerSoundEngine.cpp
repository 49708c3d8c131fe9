// The mixer-backed sound engine: device start-up with fallback, synthesis worker,
// playing ids on mixer channels, deferred starts, stops and volumes.
#include "platform/sdl/MixerSoundEngine.h"

#include "platform/core/Log.h"
#include "platform/sdl/SoundSynth.h"
#include "platform/sound/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <dlfcn.h>

namespace td {

namespace {
constexpr int kMixChannels = 32;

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

// The mixer is asked for exactly this format (no changes allowed: SDL converts for
// the hardware), so sounds can be synthesised before the device is open.
constexpr int kRate = 44100, kChannels = 2;

bool TryOpen(LogBook& log) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Info(std::string("Audio could not start: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, 1024, nullptr, 0) != 0) {
        log.Info(std::string("No audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

MixerSoundEngine::MixerSoundEngine(LogBook& log, std::shared_ptr<const SoundBank> bank) : log_(log), bank_(std::move(bank)) {}

std::unique_ptr<MixerSoundEngine> MixerSoundEngine::Create(LogBook& log, std::shared_ptr<const SoundBank> bank) {
    std::unique_ptr<MixerSoundEngine> e(new MixerSoundEngine(log, std::move(bank)));
    e->rate_ = kRate;
    e->channels_ = kChannels;
    e->mixChannels_.resize(kMixChannels);
    if (e->bank_)
        for (auto& [name, recipe] : e->bank_->all()) {
            auto entry = std::make_unique<Entry>();
            entry->recipe = &recipe;
            e->byName_.emplace(name, entry.get());
            e->entries_.push_back(std::move(entry));
        }
    // Synthesis happens off the main thread, shortest sounds first: start-up does
    // not wait for it, and effects are ready long before the music.
    std::vector<Entry*> order;
    for (auto& entry : e->entries_) order.push_back(entry.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Entry* a, const Entry* b) { return RecipeLength(*a->recipe) < RecipeLength(*b->recipe); });
    e->worker_ = std::thread([raw = e.get(), order] {
        for (Entry* entry : order) {
            if (raw->stopping_) break;
            // A sound the game is already waiting for jumps the queue.
            if (Entry* wanted = raw->wanted_.exchange(nullptr)) raw->TryBuild(*wanted);
            raw->TryBuild(*entry);
        }
    });
    return e;
}

bool MixerSoundEngine::OpenDevice() {
    if (deviceOpen_ || deviceFailed_) return deviceOpen_;
    if (!TryOpen(log_)) {
        // No sound card (or no sound server): the dummy driver keeps the game running.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!TryOpen(log_)) {
            log_.Warning("No audio driver could be opened; the game runs without sound.");
            deviceFailed_ = true;
            deferred_.clear();
            return false;
        }
        log_.Info("Audio: using the silent dummy driver.");
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    Mix_AllocateChannels(kMixChannels);
    deviceOpen_ = true;
    Update();
    return true;
}

std::unique_ptr<MixerSoundEngine> MixerSoundEngine::Open(LogBook& log, std::shared_ptr<const SoundBank> bank) {
    auto e = Create(log, std::move(bank));
    if (!e->OpenDevice()) return nullptr;
    return e;
}

MixerSoundEngine::~MixerSoundEngine() {
    // The worker stops within a block of samples (SynthesizeRecipe checks the flag).
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
    if (!deviceOpen_) return;
    Mix_HaltChannel(-1);
    // Chunks made by Mix_QuickLoad_RAW point into our samples: free them first.
    for (auto& e : entries_)
        if (e->chunk) Mix_FreeChunk(e->chunk);
    entries_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerSoundEngine::TryBuild(Entry& e) {
    int expected = kPending;
    if (!e.state.compare_exchange_strong(expected, kBuilding)) return expected == kReady;
    // Closing the engine cancels a synthesis under way: it never waits for a whole sound.
    e.pcm = SynthesizeRecipe(*e.recipe, rate_, channels_, &stopping_);
    e.state.store(kReady);
    synthesised_.fetch_add(1);
    return true;
}

void MixerSoundEngine::WaitForSynthesis() {
    for (auto& e : entries_) TryBuild(*e);
    // Entries the worker is still building: wait for it.
    for (auto& e : entries_)
        while (e->state.load() != kReady) std::this_thread::yield();
    Update();
}

void MixerSoundEngine::Update() {
    if (!deviceOpen_) return;
    for (size_t i = 0; i < deferred_.size();) {
        Deferred d = deferred_[i];
        if (d.entry->state.load() != kReady) {
            ++i;
            continue;
        }
        deferred_.erase(deferred_.begin() + static_cast<long>(i));
        StartOnChannel(d.id, *d.entry);
    }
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
        // A bank that could not be read was reported once already; its names are not.
        bool bankFailed = bank_ && bank_->failed();
        if (!bankFailed && warned_.insert(std::string(name)).second)
            log_.Warning("Sound event '" + std::string(name) + "' is not in the sound bank.");
        return 0;
    }
    const SoundRecipe& r = *e->recipe;
    if (r.recipe == "stop") {
        std::erase_if(deferred_, [&](const Deferred& d) { return d.entry->recipe->name == r.stops; });
        for (size_t ch = 0; ch < mixChannels_.size(); ++ch) {
            Channel& c = mixChannels_[ch];
            if (c.entry && c.entry->recipe->name == r.stops && Mix_Playing(static_cast<int>(ch))) {
                Mix_HaltChannel(static_cast<int>(ch));
                c = Channel{};
            }
        }
        return 0;
    }
    // A kind the synthesiser does not know makes no sound; nor does a machine without audio.
    if (RecipeLength(r) <= 0 || deviceFailed_) return 0;
    PlayingId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    // Not synthesised yet: a short effect is made now; anything long (music) starts
    // when the worker has it.
    if (!deviceOpen_ || (e->state.load() != kReady && !(RecipeLength(r) < 1.5 && TryBuild(*e)))) {
        deferred_.push_back({id, e});
        if (e->state.load() == kPending) wanted_.store(e);
        return id;
    }
    StartOnChannel(id, *e);
    return id;
}

void MixerSoundEngine::StartOnChannel(PlayingId id, Entry& e) {
    const SoundRecipe& r = *e.recipe;
    if (e.pcm.empty()) return;
    if (!e.chunk) {
        e.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(e.pcm.data()), static_cast<Uint32>(e.pcm.size() * sizeof(int16_t)));
        if (!e.chunk) return;
    }
    bool music = r.bus == "music";
    int ch = Mix_PlayChannel(-1, e.chunk, r.loop ? -1 : 0);
    if (ch < 0) {
        // Every channel busy: the oldest effect gives way.
        PlayingId oldest = 0;
        int victim = -1;
        for (size_t i = 0; i < mixChannels_.size(); ++i)
            if (!mixChannels_[i].music && (victim < 0 || mixChannels_[i].id < oldest)) {
                victim = static_cast<int>(i);
                oldest = mixChannels_[i].id;
            }
        if (victim < 0) return;
        Mix_HaltChannel(victim);
        ch = Mix_PlayChannel(victim, e.chunk, r.loop ? -1 : 0);
        if (ch < 0) return;
    }
    mixChannels_[static_cast<size_t>(ch)] = {id, &e, std::clamp(r.volume, 0.0f, 1.0f), music};
    ApplyVolume(ch);
}

void MixerSoundEngine::StopPlayingID(PlayingId id) {
    if (id == 0) return;
    std::erase_if(deferred_, [id](const Deferred& d) { return d.id == id; });
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (mixChannels_[ch].id == id) {
            Mix_HaltChannel(static_cast<int>(ch));
            mixChannels_[ch] = Channel{};
        }
}

void MixerSoundEngine::StopAll() {
    deferred_.clear();
    if (deviceOpen_) Mix_HaltChannel(-1);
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
    for (const Deferred& d : deferred_)
        if (d.id == id) return true;
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (mixChannels_[ch].id == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

}  // namespace td
