// Cost of one frame of a practice scene with its bot playing, side by side with the
// battle frame of BattleBench (both players' bots and a barrage), measured in turns
// of 500 frames each so that the machine's load falls on both alike.
//   BM_TrainingFrame  the training room, the rally going
//   BM_RangeFrame     the shooting range, targets falling
// Each gives both medians, their ratio (practice over battle; at most 1 is the
// goal), and the practice scene's heap allocations per frame in frames that start
// no routine, make no object and see no new touch (must be none).
#include "app/TouchBot.h"
#include "bench/AllocationCounter.h"
#include "bench/BattleBenchKit.h"
#include "practice/TargetManager.h"
#include "practice/TrainingRoomMode.h"
#include "platform/core/World.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace td;

namespace {

using bench::kDt;

// A practice scene with the first player's bot, played until `ready` (at most ten
// minutes), then warmed up as the battle is.
struct Practice {
    World world{7};
    std::unique_ptr<TouchBot> bot;
    bench::Probe* probe = nullptr;

    template <class Ready>
    Practice(const char* scene, Ready&& ready) {
        world.log().echo = false;
        world.SetSoundEngine(std::make_unique<bench::SilentSoundEngine>());
        RegisterScenes(world.scenes());
        world.scenes().LoadSceneNow(scene);
        probe = &world.CreateObject("Probe").AddComponent<bench::Probe>();
        bot = std::make_unique<TouchBot>(world, 1, 7);
        world.AddInputSource(bot.get());
        for (int i = 0; i < 60 * 60 * 10 && !ready(world); ++i) world.Step(kDt);
        for (int i = 0; i < 1200; ++i) world.Step(kDt);
        probe->StartedSinceLast();
    }
};

TrainingRoomMode& RoomOf(World& world) { return *world.FindObjectOfType<TrainingRoomMode>(); }

// The serial of the newest object: it grows whenever something is made, also in a
// frame that destroys as much as it makes (a target falls and the next appears).
uint64_t NewestSerial(const World& world) {
    uint64_t newest = 0;
    for (GameObject* go : world.objects()) newest = std::max(newest, go->serial());
    return newest;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median frame (microseconds) of `frames` frames of a world.
template <class Frame>
double MedianFrame(int frames, Frame&& frame) {
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) micros.push_back(frame());
    return Median(std::move(micros));
}

// Both frames in turns; the practice scene's figures under the counters' names.
void MeasureBesideBattle(benchmark::State& state, Practice& training) {
    bench::Battle battle;
    std::vector<double> trainingMedians, battleMedians, ratios;
    int64_t quietFrames = 0, quietAllocs = 0, quietFramesAllocating = 0, frames = 0, totalAllocs = 0;
    auto trainingFrame = [&] {
        uint64_t newestBefore = NewestSerial(training.world);
        uint64_t allocsBefore = bench::AllocationCount();
        auto t0 = std::chrono::steady_clock::now();
        training.world.Step(kDt);
        auto t1 = std::chrono::steady_clock::now();
        uint64_t allocs = bench::AllocationCount() - allocsBefore;
        totalAllocs += static_cast<int64_t>(allocs);
        ++frames;
        bool started = training.probe->StartedSinceLast() > 0;
        bool made = NewestSerial(training.world) > newestBefore;
        if (!started && !made && !bench::NewTouchThisFrame(training.world)) {
            ++quietFrames;
            quietAllocs += static_cast<int64_t>(allocs);
            quietFramesAllocating += allocs > 0;
        }
        return std::chrono::duration<double, std::micro>(t1 - t0).count();
    };
    auto battleFrame = [&] {
        auto t0 = std::chrono::steady_clock::now();
        battle.world.Step(kDt);
        auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::micro>(t1 - t0).count();
    };
    for (auto _ : state) {
        for (int turn = 0; turn < 10; ++turn) {
            double t = MedianFrame(500, trainingFrame);
            double b = MedianFrame(500, battleFrame);
            trainingMedians.push_back(t);
            battleMedians.push_back(b);
            ratios.push_back(b > 0 ? t / b : 0);
        }
    }
    state.counters["practice_median_us"] = Median(trainingMedians);
    state.counters["battle_median_us"] = Median(battleMedians);
    // The median of the turns' ratios: each turn's two medians saw the same load.
    state.counters["practice_over_battle"] = Median(ratios);
    state.counters["practice_allocsPerFrame"] = frames ? static_cast<double>(totalAllocs) / static_cast<double>(frames) : 0.0;
    state.counters["quietFrames"] = static_cast<double>(quietFrames);
    state.counters["quietAllocs"] = static_cast<double>(quietAllocs);
    state.counters["quietFramesAllocating"] = static_cast<double>(quietFramesAllocating);
}

void BM_TrainingFrame(benchmark::State& state) {
    Practice training("TrainingRoom", [](World& w) { return RoomOf(w).currentStep == TrainingRoomMode::TrainingStep::Blocking; });
    MeasureBesideBattle(state, training);
    state.counters["step"] = static_cast<double>(static_cast<int>(RoomOf(training.world).currentStep));
    state.counters["longestRally"] = RoomOf(training.world).longestRally();
}
BENCHMARK(BM_TrainingFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_RangeFrame(benchmark::State& state) {
    auto manager = [](World& w) { return w.FindObjectOfType<TargetManager>(); };
    // Into the play: a few targets down, so the intervals have started to shrink.
    Practice range("ShootingRange", [&](World& w) { return manager(w) && manager(w)->destroyedCount >= 5; });
    MeasureBesideBattle(state, range);
    if (TargetManager* m = manager(range.world)) state.counters["destroyedCount"] = m->destroyedCount;
}
BENCHMARK(BM_RangeFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
