// The mixer-backed sound engine, heard through SDL's disk audio driver: the mixed
// PCM goes to a file, so the test can check that a posted event really sounds,
// and that stopping, volumes and unknown names behave.
#include "platform/core/Log.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sound/MixerSoundEngine.h"
#include "platform/sound/SoundSynth.h"
#include "platform/sound/SoundBank.h"
#include "tests/platform/sdl/SdlTestSupport.h"
#include "tests/platform/sound/MixerTestBank.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace td;

namespace {

const std::string kBank = td::testing::MixerTestBank();

struct Heard {
    size_t samples = 0;
    size_t loud = 0;  // samples above about -40 dB
};

// Opens the engine on the disk driver, runs `play`, lets the device run for
// `seconds`, closes it and reads what was written.
Heard Listen(const std::function<void(MixerSoundEngine&, LogBook&)>& play, double seconds = 0.35, bool synthesiseFirst = true) {
    std::string file = td::testing::TempPath("audio.raw");
    td::testing::UseHeadlessDrivers("disk");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    LogBook log;
    log.echo = false;
    Heard heard;
    {
        auto engine = MixerSoundEngine::Open(log, SoundBank::FromJson(kBank, log), std::make_unique<SdlAudioDevice>(log));
        if (!engine) {
            ADD_FAILURE() << "the disk audio driver did not open";
            return heard;
        }
        EXPECT_EQ(engine->driver(), "disk");
        if (synthesiseFirst) engine->WaitForSynthesis();
        play(*engine, log);
        if (!synthesiseFirst) engine->WaitForSynthesis();
        SDL_Delay(static_cast<Uint32>(seconds * 1000));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    heard.samples = bytes.size() / 2;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t s;
        std::memcpy(&s, &bytes[i], 2);
        heard.loud += std::abs(static_cast<int>(s)) > 330;
    }
    return heard;
}

}  // namespace

TEST(MixerSoundEngine, PostedEventWritesSoundToTheDevice) {
    Heard silence = Listen([](MixerSoundEngine&, LogBook&) {});
    EXPECT_GT(silence.samples, 4000u) << "the disk driver wrote nothing at all";
    EXPECT_EQ(silence.loud, 0u);

    PlayingId id = 0;
    Heard bell = Listen([&](MixerSoundEngine& e, LogBook&) {
        id = e.PostEvent("Play_Bell_1x", nullptr);
        EXPECT_TRUE(e.IsPlaying(id));
    });
    EXPECT_NE(id, 0u);
    EXPECT_GT(bell.loud, 2000u) << "a posted bell made no sound";

    // Music posted at start-up, before the worker has synthesised it, has its id
    // at once and starts as soon as it is ready.
    Heard early = Listen(
        [&](MixerSoundEngine& e, LogBook&) {
            id = e.PostEvent("Play_Tune", nullptr);
            EXPECT_NE(id, 0u);
            EXPECT_TRUE(e.IsPlaying(id));
        },
        0.35, false);
    EXPECT_GT(early.loud, 2000u) << "music posted before synthesis never started";
}

TEST(MixerSoundEngine, StopsAndVolumesSilenceWhatPlays) {
    struct Case {
        const char* what;
        std::function<void(MixerSoundEngine&)> play;
    };
    const Case cases[] = {
        {"stop by id", [](MixerSoundEngine& e) {
             PlayingId id = e.PostEvent("Play_Hum", nullptr);
             e.StopPlayingID(id);
             EXPECT_FALSE(e.IsPlaying(id));
         }},
        {"stop all", [](MixerSoundEngine& e) {
             e.PostEvent("Play_Hum", nullptr);
             e.PostEvent("Play_Tune", nullptr);
             e.StopAll();
         }},
        {"a stop event", [](MixerSoundEngine& e) {
             PlayingId id = e.PostEvent("Play_Hum", nullptr);
             EXPECT_EQ(e.PostEvent("Stop_Hum", nullptr), 0u);
             EXPECT_FALSE(e.IsPlaying(id));
         }},
        {"master volume 0", [](MixerSoundEngine& e) {
             e.SetVolume(SoundBus::Master, 0);
             e.PostEvent("Play_Bell_1x", nullptr);
         }},
        {"music volume 0", [](MixerSoundEngine& e) {
             e.SetVolume(SoundBus::Music, 0);
             e.PostEvent("Play_Tune", nullptr);
         }},
    };
    for (const Case& c : cases) {
        Heard h = Listen([&](MixerSoundEngine& e, LogBook&) { c.play(e); }, 0.25);
        EXPECT_GT(h.samples, 2000u) << c.what;
        EXPECT_EQ(h.loud, 0u) << c.what << " left sound playing";
    }
    // The music bus still plays its loop when only the effects are muted.
    Heard tune = Listen([](MixerSoundEngine& e, LogBook&) {
        e.SetVolume(SoundBus::Effects, 0);
        PlayingId id = e.PostEvent("Play_Tune", nullptr);
        SDL_Delay(100);
        EXPECT_TRUE(e.IsPlaying(id));
    });
    EXPECT_GT(tune.loud, 1000u);
}

TEST(MixerSoundEngine, UnknownEventWarnsOnceAndPlaysNothing) {
    Heard h = Listen([](MixerSoundEngine& e, LogBook& log) {
        EXPECT_EQ(e.PostEvent("Play_Nothing", nullptr), 0u);
        EXPECT_EQ(e.PostEvent("Play_Nothing", nullptr), 0u);
        EXPECT_EQ(log.CountText("Sound event 'Play_Nothing' is not in the sound bank.", LogLevel::Warning), 1);
        EXPECT_FALSE(e.IsPlaying(0));
    }, 0.15);
    EXPECT_EQ(h.loud, 0u);
}

// Closing the engine while its worker is inside a long sound: the worker gives up
// that sound instead of finishing it, so quitting never waits on synthesis.
TEST(MixerSoundEngine, ClosingStopsTheWorkerInTheMiddleOfASound) {
    std::string text = R"({"events": {)";
    for (int i = 1; i <= 8; ++i)
        text += "\"Play_Tune_" + std::to_string(i) + "\": {\"bus\": \"music\", \"recipe\": \"music\", \"loop\": true, \"seed\": " +
                std::to_string(i) + ", \"duration\": 16},";
    text.back() = '}';
    text += "}";
    LogBook log;
    log.echo = false;
    auto bank = SoundBank::FromJson(text, log);
    ASSERT_EQ(bank->all().size(), 8u);
    using Clock = std::chrono::steady_clock;
    auto made = Clock::now();
    SynthesizeRecipe(*bank->Find("Play_Tune_1"), 44100, 2);
    auto oneSound = Clock::now() - made;

    auto engine = MixerSoundEngine::Create(log, bank, std::make_unique<SdlAudioDevice>(log));
    // Wanted before the device is open, so the worker starts on it at once.
    EXPECT_NE(engine->PostEvent("Play_Tune_1", nullptr), 0u);
    // A quarter of the way into the worker's first sound.
    std::this_thread::sleep_for(oneSound / 4);
    auto closing = Clock::now();
    engine.reset();
    auto closed = Clock::now() - closing;

    EXPECT_LT(closed, oneSound / 4) << "closing took " << std::chrono::duration<double, std::milli>(closed).count()
                                    << " ms; one sound takes " << std::chrono::duration<double, std::milli>(oneSound).count() << " ms";
}

// A bank that could not be read at all was reported once: posting its events
// plays nothing and adds no warning per name. A bank that was read warns per name.
TEST(MixerSoundEngine, EventsOfABankThatFailedPlaySilently) {
    LogBook log;
    log.echo = false;
    auto broken = MixerSoundEngine::Create(log, SoundBank::FromJson("not a bank", log), std::make_unique<SdlAudioDevice>(log));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(broken->PostEvent("Play_Bell_1x", nullptr), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    auto empty = MixerSoundEngine::Create(log, SoundBank::FromJson(R"({"events": {}})", log), std::make_unique<SdlAudioDevice>(log));
    EXPECT_EQ(empty->PostEvent("Play_Bell_1x", nullptr), 0u);
    EXPECT_EQ(log.CountText("'Play_Bell_1x' is not in the sound bank", LogLevel::Warning, true), 1);
}

// Events of one recipe share one copy of its sound, whatever their names, buses
// or volumes; a recipe that differs in anything the synthesiser reads has its own.
// Effects are kept mono at their own rate, music not at all.
TEST(MixerSoundEngine, EventsOfOneRecipeShareOneCopy) {
    const char* const bank = R"({ "events": {
      "Play_Round1":  { "recipe": "chord", "frequency": 392, "duration": 0.7, "volume": 0.7 },
      "Play_Reward":  { "recipe": "chord", "frequency": 392, "duration": 0.7, "volume": 0.3 },
      "Play_Higher":  { "recipe": "chord", "frequency": 440, "duration": 0.7 },
      "Play_Hit":     { "recipe": "noise", "frequency": 1500, "duration": 0.2 },
      "Play_Hit_Too": { "recipe": "noise", "frequency": 1500, "duration": 0.2, "volume": 0.5 },
      "Play_Tune":    { "bus": "music", "recipe": "music", "frequency": 110, "seed": 3, "duration": 2, "loop": true },
      "Play_Tune_Too": { "bus": "music", "recipe": "music", "frequency": 110, "seed": 3, "duration": 2, "loop": true, "volume": 0.2 }
    } })";
    LogBook log;
    log.echo = false;
    auto engine = MixerSoundEngine::Create(log, SoundBank::FromJson(bank, log), std::make_unique<SdlAudioDevice>(log));
    engine->WaitForSynthesis();

    EXPECT_EQ(engine->soundCount(), 4);
    EXPECT_EQ(engine->synthesisedCount(), 4);
    EXPECT_EQ(engine->EffectOf("Play_Round1"), engine->EffectOf("Play_Reward"));
    EXPECT_EQ(engine->EffectOf("Play_Hit"), engine->EffectOf("Play_Hit_Too"));
    EXPECT_NE(engine->EffectOf("Play_Round1"), engine->EffectOf("Play_Higher"));
    EXPECT_EQ(engine->EffectOf("Play_Tune"), nullptr);
    // What is held: the three effects' samples at their own rates, not the music.
    size_t samples = 0;
    for (const char* name : {"Play_Round1", "Play_Higher", "Play_Hit"}) {
        const EffectSamples* e = engine->EffectOf(name);
        ASSERT_NE(e, nullptr) << name;
        samples += e->padded.size();
    }
    EXPECT_GE(engine->bytesHeld(), samples * sizeof(int16_t));
    EXPECT_LT(engine->bytesHeld(), samples * sizeof(int16_t) + 64 * 1024) << "more is held than the effects and the mixer";
}

// Start-up makes the effects only: the music's loudness is found once the device
// is open (the first frame has been shown by then), unless a track is wanted sooner.
TEST(MixerSoundEngine, MusicWaitsForTheDeviceUnlessItIsWanted) {
    LogBook log;
    log.echo = false;
    td::testing::UseHeadlessDrivers("dummy");
    auto engine = MixerSoundEngine::Create(log, SoundBank::FromJson(kBank, log), std::make_unique<SdlAudioDevice>(log));
    auto waitFor = [&](int count) {
        for (int i = 0; i < 2000 && engine->synthesisedCount() < count; ++i) SDL_Delay(1);
        return engine->synthesisedCount();
    };
    // Three effects (a stop makes nothing but counts as made) and one track.
    ASSERT_EQ(engine->soundCount(), 4);
    EXPECT_EQ(waitFor(3), 3);
    SDL_Delay(50);
    EXPECT_EQ(engine->synthesisedCount(), 3) << "the music was made before it was wanted or the device opened";

    ASSERT_TRUE(engine->OpenDevice());
    EXPECT_EQ(waitFor(4), 4) << "the music was never made once the device opened";

    auto early = MixerSoundEngine::Create(log, SoundBank::FromJson(kBank, log), std::make_unique<SdlAudioDevice>(log));
    PlayingId id = early->PostEvent("Play_Tune", nullptr);
    EXPECT_NE(id, 0u);
    for (int i = 0; i < 2000 && early->synthesisedCount() < 4; ++i) SDL_Delay(1);
    EXPECT_EQ(early->synthesisedCount(), 4) << "a wanted track waited for the device";
}
