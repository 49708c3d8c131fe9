// The mixer-backed sound engine: the device's start-up, synthesis on a worker or a
// slice per frame, shared sounds, playing ids on mixer voices, deferred starts,
// stops and volumes.
#include "platform/sound/MixerSoundEngine.h"

#include "platform/core/Log.h"
#include "platform/sound/SoundSynth.h"
#include "platform/sound/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace td {

namespace {
// Sounds are made for exactly this rate before any device is open; the device is
// asked for it (SDL and the browser convert for the hardware themselves).
constexpr int kRate = 44100;
// Volumes move in steps of 1/128, as they always have on this engine.
constexpr float kVolumeSteps = 128;
}  // namespace

MixerSoundEngine::MixerSoundEngine(LogBook& log, std::shared_ptr<const SoundBank> bank, std::unique_ptr<AudioDevice> device,
                                   MixerSoundOptions options)
    : log_(log), bank_(std::move(bank)), device_(std::move(device)), threads_(options.threads),
      sliceBudget_(std::max(0.0, options.synthesisMsPerUpdate)) {}

std::unique_ptr<MixerSoundEngine> MixerSoundEngine::Create(LogBook& log, std::shared_ptr<const SoundBank> bank,
                                                           std::unique_ptr<AudioDevice> device, MixerSoundOptions options) {
    std::unique_ptr<MixerSoundEngine> e(new MixerSoundEngine(log, std::move(bank), std::move(device), options));
    e->rate_ = kRate;
    e->channels_ = e->device_ ? e->device_->PreferredChannels() : 2;
    e->mixChannels_.resize(SoundMixer::kVoices);
    e->mixer_ = std::make_unique<SoundMixer>(e->channels_);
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
    // Synthesis happens off the main thread (or in slices between frames), shortest
    // sounds first: start-up does not wait for it, and effects are ready long before
    // the music.
    for (auto& sound : e->sounds_) e->order_.push_back(sound.get());
    std::stable_sort(e->order_.begin(), e->order_.end(),
                     [](const Sound* a, const Sound* b) { return RecipeLength(*a->recipe) < RecipeLength(*b->recipe); });
    if (!e->threads_) return e;
    e->worker_ = std::thread([raw = e.get()] {
        for (Sound* sound : raw->order_) {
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
    if (!device_ || !device_->Open(rate_, channels_, &MixerSoundEngine::PullMix, mixer_.get())) {
        log_.Warning("No audio driver could be opened; the game runs without sound.");
        deviceFailed_ = true;
        deferred_.clear();
        return false;
    }
    driver_ = device_->driver();
    // Every sound is mixed by our own mixer wherever the device pulls: the device
    // opened silent, and plays from here.
    device_->Start();
    deviceOpen_ = true;
    musicTurn_ = true;
    Wake();
    Update();
    return true;
}

void MixerSoundEngine::PullMix(void* mixer, int16_t* out, size_t frames) { static_cast<SoundMixer*>(mixer)->Mix(out, frames); }

void MixerSoundEngine::Wake() {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    wake_.notify_all();
}

void MixerSoundEngine::WaitToBeWoken() {
    std::unique_lock<std::mutex> lock(wakeMutex_);
    wake_.wait(lock, [this] { return stopping_ || musicTurn_ || wanted_.load() != nullptr; });
}

std::unique_ptr<MixerSoundEngine> MixerSoundEngine::Open(LogBook& log, std::shared_ptr<const SoundBank> bank,
                                                         std::unique_ptr<AudioDevice> device, MixerSoundOptions options) {
    auto e = Create(log, std::move(bank), std::move(device), options);
    if (!e->OpenDevice()) return nullptr;
    return e;
}

MixerSoundEngine::~MixerSoundEngine() {
    // The worker stops within a block of samples (SynthesizeRecipe checks the flag).
    stopping_ = true;
    Wake();
    if (worker_.joinable()) worker_.join();
    // Closing waits for a block being mixed: after it nothing reads our sounds.
    if (device_) device_->Close();
}

bool MixerSoundEngine::TryBuild(Sound& s) {
    // Without threads a sound under way is this thread's own: it is finished here.
    if (!threads_) return BuildSome(s, std::numeric_limits<size_t>::max());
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

bool MixerSoundEngine::BuildSome(Sound& s, size_t samples) {
    if (s.state.load() == kReady) return true;
    if (s.state.load() == kPending) {
        s.state.store(kBuilding);
        if (s.isMusic) {
            s.music = MakeMusicTrack(*s.recipe, rate_);
            s.gainFinder = std::make_unique<MusicGainFinder>(s.music);
        } else {
            s.effectSynth = std::make_unique<EffectSynth>(*s.recipe, rate_);
        }
    }
    if (s.isMusic) {
        s.gainFinder->Step(samples);
        if (!s.gainFinder->done()) return false;
        s.gainFinder.reset();
    } else {
        s.effectSynth->Step(samples);
        if (!s.effectSynth->done()) return false;
        s.effect = s.effectSynth->Take();
        s.effectSynth.reset();
    }
    s.state.store(kReady);
    synthesised_.fetch_add(1);
    return true;
}

MixerSoundEngine::Sound* MixerSoundEngine::NextToBuild() {
    // A sound the game is already waiting for jumps the queue.
    for (const Deferred& d : deferred_)
        if (d.entry->sound->state.load() != kReady) return d.entry->sound;
    while (nextToBuild_ < order_.size() && order_[nextToBuild_]->state.load() == kReady) ++nextToBuild_;
    if (nextToBuild_ == order_.size()) return nullptr;
    Sound* next = order_[nextToBuild_];
    // The music's loudness waits for the device, as on the worker: the cold start
    // is left to the effects.
    return next->isMusic && !musicTurn_ ? nullptr : next;
}

void MixerSoundEngine::SynthesiseSlices() {
    using Clock = std::chrono::steady_clock;
    Sound* next = NextToBuild();
    if (!next) return;
    const auto start = Clock::now();
    do {
        BuildSome(*next, kSliceSamples);
    } while (Clock::now() - start < sliceBudget_ && (next = NextToBuild()) != nullptr);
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
    if (!threads_) SynthesiseSlices();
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
    device_->Pump();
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
        if (threads_ && sound.state.load() == kPending) {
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
