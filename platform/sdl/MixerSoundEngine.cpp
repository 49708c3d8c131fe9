// The mixer-backed sound engine: device start-up with fallback, synthesis worker,
// shared sounds, playing ids on mixer voices, deferred starts, stops and volumes.
#include "platform/sdl/MixerSoundEngine.h"

#include "platform/core/Log.h"
#include "platform/sound/SoundSynth.h"
#include "platform/sound/SoundBank.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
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

// The device is asked for exactly this format (no changes allowed: SDL converts for
// the hardware), so sounds can be synthesised before it is open.
constexpr int kRate = 44100, kChannels = 2;
// Volumes move in steps of 1/128, as they always have on this engine.
constexpr float kVolumeSteps = 128;

// The audio thread's callback: the mixer fills the whole block.
void MixBlock(void* mixer, Uint8* stream, int bytes) {
    static_cast<SoundMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                         static_cast<size_t>(bytes) / (sizeof(int16_t) * kChannels));
}

// Opens the device paused, mixing with `mixer`; 0 when there is none.
SDL_AudioDeviceID TryOpen(LogBook& log, SoundMixer* mixer) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Info(std::string("Audio could not start: ") + SDL_GetError());
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = MixBlock;
    want.userdata = mixer;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        log.Info(std::string("No audio device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}
}  // namespace

MixerSoundEngine::MixerSoundEngine(LogBook& log, std::shared_ptr<const SoundBank> bank) : log_(log), bank_(std::move(bank)) {}

std::unique_ptr<MixerSoundEngine> MixerSoundEngine::Create(LogBook& log, std::shared_ptr<const SoundBank> bank) {
    std::unique_ptr<MixerSoundEngine> e(new MixerSoundEngine(log, std::move(bank)));
    e->rate_ = kRate;
    e->channels_ = kChannels;
    e->mixChannels_.resize(SoundMixer::kVoices);
    e->mixer_ = std::make_unique<SoundMixer>(kChannels);
    // Events of one recipe share its sound: it is made once.
    std::map<SoundKey, Sound*> byKey;
    if (e->bank_)
        for (auto& [name, recipe] : e->bank_->all()) {
            auto entry = std::make_unique<Entry>();
            entry->recipe = &recipe;
            Sound*& sound = byKey[KeyOf(recipe)];
            if (!sound) {
                e->sounds_.push_back(std::make_unique<Sound>());
                sound = e->sounds_.back().get();
                sound->recipe = &recipe;
                sound->isMusic = recipe.recipe == "music";
            }
            entry->sound = sound;
            e->byName_.emplace(name, entry.get());
            e->entries_.push_back(std::move(entry));
        }
    // Synthesis happens off the main thread, shortest sounds first: start-up does
    // not wait for it, and effects are ready long before the music.
    std::vector<Sound*> order;
    for (auto& sound : e->sounds_) order.push_back(sound.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const Sound* a, const Sound* b) { return RecipeLength(*a->recipe) < RecipeLength(*b->recipe); });
    e->worker_ = std::thread([raw = e.get(), order] {
        for (Sound* sound : order) {
            // The music's loudness waits for the device (the first frame is shown by
            // then), so the cold start is left the effects alone; a track the game
            // already wants is found at once.
            while (sound->isMusic && !raw->stopping_ && !raw->musicTurn_) {
                raw->WaitToBeWoken();
                if (Sound* wanted = raw->wanted_.exchange(nullptr)) raw->TryBuild(*wanted);
            }
            if (raw->stopping_) break;
            // A sound the game is already waiting for jumps the queue.
            if (Sound* wanted = raw->wanted_.exchange(nullptr)) raw->TryBuild(*wanted);
            raw->TryBuild(*sound);
        }
    });
    return e;
}

bool MixerSoundEngine::OpenDevice() {
    if (deviceOpen_ || deviceFailed_) return deviceOpen_;
    device_ = TryOpen(log_, mixer_.get());
    if (device_ == 0) {
        // No sound card (or no sound server): the dummy driver keeps the game running.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        device_ = TryOpen(log_, mixer_.get());
        if (device_ == 0) {
            log_.Warning("No audio driver could be opened; the game runs without sound.");
            deviceFailed_ = true;
            deferred_.clear();
            return false;
        }
        log_.Info("Audio: using the silent dummy driver.");
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    // Every sound is mixed by our own mixer on SDL's audio thread: the device opened
    // paused, and plays from here.
    SDL_PauseAudioDevice(device_, 0);
    deviceOpen_ = true;
    musicTurn_ = true;
    Wake();
    Update();
    return true;
}

void MixerSoundEngine::Wake() {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    wake_.notify_all();
}

void MixerSoundEngine::WaitToBeWoken() {
    std::unique_lock<std::mutex> lock(wakeMutex_);
    wake_.wait(lock, [this] { return stopping_ || musicTurn_ || wanted_.load() != nullptr; });
}

std::unique_ptr<MixerSoundEngine> MixerSoundEngine::Open(LogBook& log, std::shared_ptr<const SoundBank> bank) {
    auto e = Create(log, std::move(bank));
    if (!e->OpenDevice()) return nullptr;
    return e;
}

MixerSoundEngine::~MixerSoundEngine() {
    // The worker stops within a block of samples (SynthesizeRecipe checks the flag).
    stopping_ = true;
    Wake();
    if (worker_.joinable()) worker_.join();
    if (!deviceOpen_) return;
    // Closing waits for a block being mixed: after it nothing reads our sounds.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerSoundEngine::TryBuild(Sound& s) {
    int expected = kPending;
    if (!s.state.compare_exchange_strong(expected, kBuilding)) return expected == kReady;
    // Closing the engine cancels a synthesis under way: it never waits for a whole sound.
    if (s.isMusic) {
        s.music = MakeMusicTrack(*s.recipe, rate_);
        FindGain(s.music, &stopping_);
    } else {
        s.effect = SynthesizeEffect(*s.recipe, rate_, &stopping_);
    }
    s.state.store(kReady);
    synthesised_.fetch_add(1);
    return true;
}

void MixerSoundEngine::WaitForSynthesis() {
    for (auto& s : sounds_) TryBuild(*s);
    // Sounds the worker is still building: wait for it.
    for (auto& s : sounds_)
        while (s->state.load() != kReady) std::this_thread::yield();
    Update();
}

size_t MixerSoundEngine::bytesHeld() const {
    size_t bytes = sizeof(SoundMixer) + sounds_.size() * sizeof(Sound) + entries_.size() * sizeof(Entry);
    for (auto& s : sounds_)
        if (s->state.load() == kReady) bytes += s->effect.padded.capacity() * sizeof(int16_t);
    return bytes;
}

const EffectSamples* MixerSoundEngine::EffectOf(std::string_view name) const {
    const Entry* e = Find(name);
    if (!e || e->sound->isMusic || e->sound->state.load() != kReady || e->sound->effect.empty()) return nullptr;
    return &e->sound->effect;
}

void MixerSoundEngine::Update() {
    if (!deviceOpen_) return;
    for (size_t i = 0; i < deferred_.size();) {
        Deferred d = deferred_[i];
        if (d.entry->sound->state.load() != kReady) {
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

const MixerSoundEngine::Entry* MixerSoundEngine::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

float MixerSoundEngine::ChannelGain(const Channel& c) const {
    // In the device mixer's steps of 1/128, as volumes have always been heard.
    float v = std::clamp(c.volume * master_ * (c.music ? music_ : effects_), 0.0f, 1.0f);
    return std::floor(v * kVolumeSteps + 0.5f) / kVolumeSteps;
}

void MixerSoundEngine::Stop(size_t ch) {
    if (mixer_->Playing(static_cast<int>(ch)) && !mixer_->Stop(static_cast<int>(ch))) Dropped();
    mixChannels_[ch] = Channel{};
}

void MixerSoundEngine::Dropped() {
    if (warnedDropped_) return;
    warnedDropped_ = true;
    log_.Warning("The audio thread has stopped taking sounds; some are not played or stopped.");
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
            if (c.entry && c.entry->recipe->name == r.stops && mixer_->Playing(static_cast<int>(ch)) == c.id) Stop(ch);
        }
        return 0;
    }
    // A kind the synthesiser does not know makes no sound; nor does a machine without audio.
    if (RecipeLength(r) <= 0 || deviceFailed_) return 0;
    PlayingId id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    // Not synthesised yet: a short effect is made now; anything long (music) starts
    // when the worker has it.
    Sound& sound = *e->sound;
    if (!deviceOpen_ || (sound.state.load() != kReady && !(RecipeLength(r) < 1.5 && TryBuild(sound)))) {
        deferred_.push_back({id, e});
        if (sound.state.load() == kPending) {
            wanted_.store(&sound);
            Wake();
        }
        return id;
    }
    StartOnChannel(id, *e);
    return id;
}

void MixerSoundEngine::StartOnChannel(PlayingId id, Entry& e) {
    const SoundRecipe& r = *e.recipe;
    const Sound& sound = *e.sound;
    if (sound.isMusic ? !sound.music.ready() : sound.effect.empty()) return;
    bool music = r.bus == "music";
    int ch = -1;
    for (size_t i = 0; i < mixChannels_.size() && ch < 0; ++i)
        if (!mixer_->Playing(static_cast<int>(i))) ch = static_cast<int>(i);
    if (ch < 0) {
        // Every voice busy: the oldest effect gives way.
        PlayingId oldest = 0;
        for (size_t i = 0; i < mixChannels_.size(); ++i)
            if (!mixChannels_[i].music && (ch < 0 || mixChannels_[i].id < oldest)) {
                ch = static_cast<int>(i);
                oldest = mixChannels_[i].id;
            }
        if (ch < 0) return;
        Stop(static_cast<size_t>(ch));
    }
    Channel& c = mixChannels_[static_cast<size_t>(ch)];
    c = {id, &e, std::clamp(r.volume, 0.0f, 1.0f), music};
    bool queued = sound.isMusic ? mixer_->PlayMusic(ch, id, sound.music, ChannelGain(c), r.loop)
                                : mixer_->PlayEffect(ch, id, sound.effect, ChannelGain(c), r.loop);
    if (!queued) {
        c = Channel{};
        Dropped();
    }
}

void MixerSoundEngine::StopPlayingID(PlayingId id) {
    if (id == 0) return;
    std::erase_if(deferred_, [id](const Deferred& d) { return d.id == id; });
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (mixChannels_[ch].id == id) Stop(ch);
}

void MixerSoundEngine::StopAll() {
    deferred_.clear();
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch) Stop(ch);
}

void MixerSoundEngine::SetVolume(SoundBus bus, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (bus == SoundBus::Master) master_ = volume;
    else if (bus == SoundBus::Music) music_ = volume;
    else effects_ = volume;
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (mixChannels_[ch].id && mixer_->Playing(static_cast<int>(ch)) == mixChannels_[ch].id &&
            !mixer_->SetGain(static_cast<int>(ch), ChannelGain(mixChannels_[ch])))
            Dropped();
}

bool MixerSoundEngine::IsPlaying(PlayingId id) const {
    if (id == 0) return false;
    for (const Deferred& d : deferred_)
        if (d.id == id) return true;
    for (size_t ch = 0; ch < mixChannels_.size(); ++ch)
        if (mixChannels_[ch].id == id) return mixer_->Playing(static_cast<int>(ch)) == id;
    return false;
}

}  // namespace td
