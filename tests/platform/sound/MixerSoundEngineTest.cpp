// The mixer sound engine without threads, as the browser runs it: Update makes the
// sounds a slice at a time and a device fed from the frame pulls the mix. Heard
// through a device of the test's own that records every frame it pulls.
#include "platform/core/Log.h"
#include "platform/sound/MixerSoundEngine.h"
#include "platform/sound/SoundBank.h"
#include "platform/sound/SoundSynth.h"
#include "tests/platform/sound/MixerTestBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace td;

namespace {

// Besides, two effects too long to be made on the spot when posted (yet shorter
// than the tune, which is made last).
const std::string kBank = td::testing::MixerTestBank(R"(
  "Play_Rumble":   { "recipe": "noise", "frequency": 300, "duration": 3 },
  "Play_Chime":    { "recipe": "bell", "frequency": 330, "duration": 2, "repeat": 3 },)");

// A device fed from the frame, as the browser's is: each Pump pulls a frame's worth
// of sound (1/60 s) and keeps it.
class RecordingDevice final : public AudioDevice {
public:
    static constexpr size_t kFramesPerPump = 735;
    explicit RecordingDevice(std::vector<int16_t>& heard) : heard_(heard) {}
    int PreferredChannels() const override { return 1; }
    bool Open(int, int channels, Pull pull, void* source) override {
        channels_ = static_cast<size_t>(channels);
        pull_ = pull;
        source_ = source;
        return true;
    }
    void Start() override { started_ = true; }
    void Pump() override {
        if (!started_) return;
        size_t at = heard_.size();
        heard_.resize(at + kFramesPerPump * channels_);
        pull_(source_, heard_.data() + at, kFramesPerPump);
    }
    void Close() override { started_ = false; }
    std::string driver() const override { return "recording"; }

private:
    std::vector<int16_t>& heard_;
    size_t channels_ = 0;
    Pull pull_ = nullptr;
    void* source_ = nullptr;
    bool started_ = false;
};

MixerSoundOptions Threadless(double msPerUpdate = 0) {
    MixerSoundOptions options;
    options.threads = false;
    options.synthesisMsPerUpdate = msPerUpdate;
    return options;
}

// Samples above about -40 dB of full scale.
size_t Loud(const std::vector<int16_t>& samples, size_t from = 0) {
    return static_cast<size_t>(std::count_if(samples.begin() + static_cast<long>(std::min(from, samples.size())), samples.end(),
                                              [](int16_t s) { return std::abs(static_cast<int>(s)) > 330; }));
}

// Slices the synthesis of `recipe` takes, one Update each with no time to spare.
size_t SlicesFor(const SoundRecipe& recipe, int rate) {
    size_t work = 0;
    if (recipe.recipe == "music") {
        MusicTrack track = MakeMusicTrack(recipe, rate);
        work = MusicGainFinder(track).work();
    } else {
        work = EffectSynth(recipe, rate).work();
    }
    return (work + MixerSoundEngine::kSliceSamples - 1) / MixerSoundEngine::kSliceSamples;
}

}  // namespace

// Without threads nothing is made at once: each Update makes one slice (given no
// time to spare), so every effect is ready after as many Updates as its slices, and
// the effects are exactly what the synthesiser makes whole. The music waits for the
// device, as on the desktop.
TEST(MixerSoundEngine, WithoutThreadsEveryEffectIsMadeWithinItsSlices) {
    LogBook log;
    log.echo = false;
    std::vector<int16_t> heard;
    auto bank = SoundBank::FromJson(kBank, log);
    auto engine = MixerSoundEngine::Create(log, bank, std::make_unique<RecordingDevice>(heard), Threadless());
    ASSERT_FALSE(engine->threads());
    size_t effectSlices = 0;
    int effects = 0;
    for (const char* name : {"Play_Bell_1x", "Play_Hum", "Play_Rumble", "Play_Chime"}) {
        effectSlices += SlicesFor(*bank->Find(name), engine->sampleRate());
        ++effects;
    }
    ASSERT_EQ(engine->soundCount(), effects + 2) << "four effects, the stop and the tune";
    EXPECT_EQ(engine->synthesisedCount(), 0) << "something was made before the first Update";

    size_t updates = 0;
    // The stop makes nothing but is counted as made.
    while (engine->synthesisedCount() < effects + 1 && updates < 10 * effectSlices) {
        engine->Update();
        ++updates;
    }
    EXPECT_EQ(engine->synthesisedCount(), effects + 1);
    EXPECT_LE(updates, effectSlices + 1);
    EXPECT_GT(updates, static_cast<size_t>(effects) * 4) << "the effects were not spread over frames";
    for (const char* name : {"Play_Bell_1x", "Play_Hum", "Play_Rumble", "Play_Chime"}) {
        const EffectSamples* made = engine->EffectOf(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->padded, SynthesizeEffect(*bank->Find(name), engine->sampleRate()).padded) << name;
    }
    for (int i = 0; i < 20; ++i) engine->Update();
    EXPECT_EQ(engine->synthesisedCount(), effects + 1) << "the music was made before the device opened";

    ASSERT_TRUE(engine->OpenDevice());
    size_t musicSlices = SlicesFor(*bank->Find("Play_Tune"), engine->sampleRate());
    for (size_t i = 0; i < musicSlices && engine->synthesisedCount() < effects + 2; ++i) engine->Update();
    EXPECT_EQ(engine->synthesisedCount(), effects + 2) << "the music took more than its slices once the device opened";
    EXPECT_TRUE(heard.size() > 0 && Loud(heard) == 0) << "the device heard sound before anything was posted";
}

// Sounds posted before they are made still play: a short effect is made on the
// spot; a long one, and the music, get their ids at once and jump the queue, each
// playing within its own slices of Updates.
TEST(MixerSoundEngine, WithoutThreadsASoundPostedBeforeItIsReadyPlays) {
    struct Case {
        const char* name;
        bool madeOnTheSpot;
    };
    const Case cases[] = {{"Play_Bell_1x", true}, {"Play_Rumble", false}, {"Play_Tune", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogBook log;
        log.echo = false;
        std::vector<int16_t> heard;
        auto bank = SoundBank::FromJson(kBank, log);
        auto engine = MixerSoundEngine::Open(log, bank, std::make_unique<RecordingDevice>(heard), Threadless());
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->driver(), "recording");
        EXPECT_EQ(engine->channels(), 1);

        int made = engine->synthesisedCount();
        PlayingId id = engine->PostEvent(c.name, nullptr);
        ASSERT_NE(id, 0u);
        EXPECT_TRUE(engine->IsPlaying(id));
        EXPECT_EQ(engine->synthesisedCount() - made, c.madeOnTheSpot ? 1 : 0);

        size_t slices = c.madeOnTheSpot ? 0 : SlicesFor(*bank->Find(c.name), engine->sampleRate());
        size_t before = heard.size(), updates = 0;
        while (Loud(heard, before) < 300 && updates <= slices + 1) {
            engine->Update();
            ++updates;
        }
        EXPECT_LE(updates, slices + 1) << "not heard within its own slices of Updates";
        EXPECT_TRUE(engine->IsPlaying(id));
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}

// Both ways of making the sounds give the same mix, sample for sample: the music
// streamed with its loudness found by the worker or in slices, and effects made by
// the worker or in slices, played over each other, stopped and turned down alike.
TEST(MixerSoundEngine, WithAndWithoutThreadsTheMixIsTheSame) {
    auto play = [](MixerSoundOptions options) {
        LogBook log;
        log.echo = false;
        std::vector<int16_t> heard;
        auto engine = MixerSoundEngine::Open(log, SoundBank::FromJson(kBank, log), std::make_unique<RecordingDevice>(heard), options);
        // Without threads every sound is made in slices, one an Update.
        if (options.threads) engine->WaitForSynthesis();
        while (engine->synthesisedCount() < engine->soundCount()) engine->Update();
        // What the device heard so far is silence, as long as synthesis took.
        heard.clear();
        engine->PostEvent("Play_Tune", nullptr);
        for (int frame = 0; frame < 150; ++frame) {
            if (frame == 10) engine->PostEvent("Play_Chime", nullptr);
            if (frame == 30) engine->PostEvent("Play_Hum", nullptr);
            if (frame == 40) engine->PostEvent("Play_Bell_1x", nullptr);
            if (frame == 60) engine->PostEvent("Stop_Hum", nullptr);
            if (frame == 90) engine->SetVolume(SoundBus::Music, 0.25f);
            engine->Update();
        }
        return heard;
    };
    MixerSoundOptions threads;
    threads.threads = true;
    std::vector<int16_t> withThreads = play(threads), without = play(Threadless());

    ASSERT_EQ(withThreads.size(), 150 * RecordingDevice::kFramesPerPump);
    EXPECT_GT(Loud(withThreads), withThreads.size() / 2) << "the mix is mostly silent: nothing to compare";
    ASSERT_EQ(without.size(), withThreads.size());
    auto differs = std::mismatch(withThreads.begin(), withThreads.end(), without.begin());
    EXPECT_TRUE(differs.first == withThreads.end()) << "the mixes part at sample " << differs.first - withThreads.begin();
}
