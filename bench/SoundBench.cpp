// The sound's cost: bytes held and synthesis time at start-up for the shipped bank,
// side by side with keeping every sound whole as 44.1 kHz stereo samples (the way
// sound was kept before), the same start-up without threads a slice per Update,
// and the audio thread's cost per block of the mix.
#include "bench/AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/sound/MixerSoundEngine.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundSynth.h"
#include "platform/sound/SoundBank.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

using namespace td;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDeviceRate = 44100, kDeviceChannels = 2;

std::shared_ptr<const SoundBank> ShippedBank(LogBook& log) {
    log.echo = false;
    return SoundBank::Load(SoundBank::DefaultPath(), log);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Resident bytes of this process.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// Every sound whole at the device's rate and channels, as the bank was kept before:
// the effects first, then the music (the order the worker took). Returns the
// effects' time.
Clock::duration WholeAtDeviceRate(const SoundBank& bank, std::vector<std::vector<int16_t>>& kept, Clock::duration& music) {
    auto start = Clock::now();
    for (auto& [name, recipe] : bank.all())
        if (recipe.recipe != "music") kept.push_back(SynthesizeRecipe(recipe, kDeviceRate, kDeviceChannels));
    auto effectsDone = Clock::now();
    for (auto& [name, recipe] : bank.all())
        if (recipe.recipe == "music") kept.push_back(SynthesizeRecipe(recipe, kDeviceRate, kDeviceChannels));
    music = Clock::now() - effectsDone;
    return effectsDone - start;
}

// Heap pages freed by the last turn go back to the system, so the next turn's
// resident growth is its own.
double TrimmedResidentBytes() {
    malloc_trim(0);
    return ResidentBytes();
}

// The engine's start-up work on this thread alone: every distinct effect made at its
// own rate, then every music track's loudness found. Returns the effects' time.
Clock::duration AsTheEngineDoes(const SoundBank& bank, Clock::duration& music) {
    std::map<SoundKey, const SoundRecipe*> distinct;
    for (auto& [name, recipe] : bank.all()) distinct.emplace(KeyOf(recipe), &recipe);
    auto start = Clock::now();
    std::vector<EffectSamples> effects;
    for (auto& [key, recipe] : distinct)
        if (recipe->recipe != "music") effects.push_back(SynthesizeEffect(*recipe, kDeviceRate));
    auto effectsDone = Clock::now();
    for (auto& [key, recipe] : distinct)
        if (recipe->recipe == "music") {
            MusicTrack track = MakeMusicTrack(*recipe, kDeviceRate);
            FindGain(track);
            benchmark::DoNotOptimize(track.gain);
        }
    music = Clock::now() - effectsDone;
    return effectsDone - start;
}

// A device fed from the frame, as the browser's is: each Pump mixes a frame's worth
// (1/60 s, one channel) and drops it.
class DroppingDevice final : public AudioDevice {
public:
    int PreferredChannels() const override { return 1; }
    bool Open(int, int, Pull pull, void* source) override {
        pull_ = pull;
        source_ = source;
        return true;
    }
    void Start() override {}
    void Pump() override { pull_(source_, block_.data(), block_.size()); }
    void Close() override {}
    std::string driver() const override { return "dropping"; }

private:
    Pull pull_ = nullptr;
    void* source_ = nullptr;
    std::array<int16_t, kDeviceRate / 60> block_{};
};

}  // namespace

// Bytes held after start-up and the synthesis before the bank is ready, the whole
// layout and the engine's taking turns in each iteration; medians over the turns.
// The whole layout's resident growth is measured too (it is page-sized and fresh);
// the engine's small effects reuse freed heap, so its figure is the bytes it holds.
void BM_SoundStartUp(benchmark::State& state) {
    LogBook log;
    auto bank = ShippedBank(log);
    std::vector<double> wholeEffectsMs, wholeMusicMs, effectsMs, musicMs, wholeRss;
    double wholeBytes = 0, engineBytes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        double rssBefore = TrimmedResidentBytes();
        std::vector<std::vector<int16_t>> whole;
        Clock::duration music{};
        wholeEffectsMs.push_back(Milliseconds(WholeAtDeviceRate(*bank, whole, music)));
        wholeMusicMs.push_back(Milliseconds(music));
        wholeRss.push_back(ResidentBytes() - rssBefore);
        wholeBytes = 0;
        for (auto& pcm : whole) wholeBytes += static_cast<double>(pcm.size() * sizeof(int16_t));
        whole = {};

        effectsMs.push_back(Milliseconds(AsTheEngineDoes(*bank, music)));
        musicMs.push_back(Milliseconds(music));

        auto engine = MixerSoundEngine::Create(log, bank, nullptr);
        engine->WaitForSynthesis();
        engineBytes = static_cast<double>(engine->bytesHeld());
        engine.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["whole_bytes"] = wholeBytes;
    state.counters["held_bytes"] = engineBytes;
    state.counters["bytes_ratio"] = engineBytes / wholeBytes;
    state.counters["whole_rss_bytes"] = Median(wholeRss);
    state.counters["whole_effects_ms"] = Median(wholeEffectsMs);
    state.counters["whole_music_ms"] = Median(wholeMusicMs);
    state.counters["effects_ms"] = Median(effectsMs);
    state.counters["music_gains_ms"] = Median(musicMs);
    state.counters["effects_ratio"] = Median(effectsMs) / Median(wholeEffectsMs);
    state.counters["all_ratio"] = (Median(effectsMs) + Median(musicMs)) / (Median(wholeEffectsMs) + Median(wholeMusicMs));
}
BENCHMARK(BM_SoundStartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// The start-up without threads, as the browser has it: the whole shipped bank made
// by Update a slice at a time (the device open from the first frame, so the music
// is made too), with the Updates it took, the longest and the median Update, and the
// bytes held once done (the same sounds as with threads: compare BM_SoundStartUp's
// held_bytes). With `synthesisMsPerUpdate` 0 each Update is exactly one slice, so
// its times are a slice's cost.
void BM_SoundStartUpWithoutThreads(benchmark::State& state) {
    LogBook log;
    auto bank = ShippedBank(log);
    MixerSoundOptions options;
    options.threads = false;
    options.synthesisMsPerUpdate = static_cast<double>(state.range(0)) / 10;
    std::vector<double> updatesMs;
    double updates = 0, bytes = 0, totalMs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto engine = MixerSoundEngine::Open(log, bank, std::make_unique<DroppingDevice>(), options);
        updatesMs.clear();
        while (engine->synthesisedCount() < engine->soundCount()) {
            auto before = Clock::now();
            engine->Update();
            updatesMs.push_back(Milliseconds(Clock::now() - before));
        }
        totalMs = Milliseconds(Clock::now() - start);
        updates = static_cast<double>(updatesMs.size());
        bytes = static_cast<double>(engine->bytesHeld());
        state.SetIterationTime(totalMs / 1000);
    }
    state.counters["updates"] = updates;
    state.counters["synthesis_ms"] = totalMs;
    state.counters["max_update_ms"] = *std::max_element(updatesMs.begin(), updatesMs.end());
    state.counters["median_update_ms"] = Median(updatesMs);
    state.counters["held_bytes"] = bytes;
}
BENCHMARK(BM_SoundStartUpWithoutThreads)->Unit(benchmark::kMillisecond)->UseManualTime()->Arg(0)->Arg(20)->Iterations(2);

// One block of the device (1024 frames, 23.2 ms of sound) mixed on the audio
// thread: a music track and `effects` effects looping, chosen from the bank in
// turn (quarter, half and full rate ones), and the heap allocations per block.
void BM_SoundMixBlock(benchmark::State& state) {
    LogBook log;
    auto bank = ShippedBank(log);
    auto engine = MixerSoundEngine::Create(log, bank, nullptr);
    engine->WaitForSynthesis();
    MusicTrack track = MakeMusicTrack(*bank->Find("Play_Battle_Music"), kDeviceRate);
    FindGain(track);
    const char* const effects[] = {"Play_Stinger", "Play_Bell_4x", "Play_Player_Death", "Play_Player_MedHit", "Play_SuddenDeath"};
    SoundMixer mixer(kDeviceChannels);
    mixer.PlayMusic(0, 1, track, 0.4f, true);
    const int count = static_cast<int>(state.range(0));
    for (int v = 1; v <= count; ++v)
        mixer.PlayEffect(v, static_cast<PlayingId>(v + 1), *engine->EffectOf(effects[static_cast<size_t>(v) % std::size(effects)]), 0.3f, true);
    std::vector<int16_t> block(SoundMixer::kBlockFrames * kDeviceChannels);
    mixer.Mix(block.data(), SoundMixer::kBlockFrames);
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    uint64_t allocsBefore = bench::AllocationCount();
    int64_t blocks = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        mixer.Mix(block.data(), SoundMixer::kBlockFrames);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        benchmark::DoNotOptimize(block.data());
        ++blocks;
    }
    uint64_t allocs = bench::AllocationCount() - allocsBefore;
    const double blockUs = 1e6 * static_cast<double>(SoundMixer::kBlockFrames) / kDeviceRate;
    state.counters["median_block_us"] = Median(us);
    state.counters["share_of_block"] = Median(us) / blockUs;
    state.counters["allocs_per_block"] = static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(blocks, 1));
}
BENCHMARK(BM_SoundMixBlock)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(4)->Arg(31)->Iterations(2000);
