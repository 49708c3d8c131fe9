// Cost of one frame of the battle's game logic: the arena with both players
// played by the touch bots, and a barrage that keeps projectiles in flight; the
// headless backend draws nothing, so a frame step is game logic plus the engine's
// bookkeeping.
//   BM_BattleFrame        about 20 shots in flight; counts heap allocations per
//                         frame by kind of frame (a frame that starts no routine,
//                         makes no object and sees no new touch must allocate
//                         nothing) and checks that the pools never grow
//   BM_BattleFrameByShots the frame's median at about 20, 50, 100 and 200 shots in
//                         flight, side by side, with the cost of each extra shot
//                         and how the cost grows (1 is linear in the shots)
#include "bench/AllocationCounter.h"
#include "bench/BattleBenchKit.h"
#include "battle/PlayerHealth.h"
#include "battle/PlayerMovement.h"
#include "battle/PoolManager.h"
#include "battle/ShotKind.h"
#include "battle/VFXController.h"
#include "platform/core/World.h"
#include "platform/sound/SoundEngine.h"
#include "scenes/BattleScene.h"
#include "scenes/Persistent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace td;

namespace {

using bench::Battle;
using bench::kDt;

// Shots in flight: the active objects of the projectile pools.
int InFlight(const World& world) {
    const PoolManager* pools = PoolManager::Instance(world);
    if (!pools) return 0;
    int n = 0;
    for (const ShotKindNames& kind : kShotKinds) {
        auto queue = pools->poolDictionary.find(kind.poolTag);
        if (queue == pools->poolDictionary.end()) continue;
        for (const Ref<GameObject>& go : queue->second.objects) n += go && go->activeInHierarchy();
    }
    return n;
}

size_t PoolObjects(const PoolManager& pools) {
    size_t n = 0;
    for (const auto& [tag, queue] : pools.poolDictionary) n += queue.size();
    return n;
}

void BM_BattleFrame(benchmark::State& state) {
    Battle battle;
    World& world = battle.world;
    PoolManager* pools = PoolManager::Instance(world);
    size_t poolSizeBefore = PoolObjects(*pools);
    std::vector<double> micros;
    micros.reserve(200000);
    int64_t quietFrames = 0, quietAllocs = 0, quietFramesAllocating = 0;
    int64_t totalAllocs = 0, inFlightSum = 0, frames = 0;
    for (auto _ : state) {
        size_t objectsBefore = world.objectCount();
        uint64_t allocsBefore = bench::AllocationCount();
        auto t0 = std::chrono::steady_clock::now();
        world.Step(kDt);
        auto t1 = std::chrono::steady_clock::now();
        uint64_t allocs = bench::AllocationCount() - allocsBefore;

        state.PauseTiming();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        totalAllocs += static_cast<int64_t>(allocs);
        bool started = battle.StartedSinceLastProbe() > 0;
        bool made = world.objectCount() > objectsBefore;
        if (!started && !made && !battle.NewTouchThisFrame()) {
            ++quietFrames;
            quietAllocs += static_cast<int64_t>(allocs);
            quietFramesAllocating += allocs > 0;
        }
        inFlightSum += InFlight(world);
        ++frames;
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    auto pct = [&](double q) { return micros.empty() ? 0.0 : micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["median_us"] = pct(0.5);
    state.counters["p95_us"] = pct(0.95);
    state.counters["inFlightAvg"] = frames ? static_cast<double>(inFlightSum) / static_cast<double>(frames) : 0.0;
    state.counters["allocsPerFrame"] = frames ? static_cast<double>(totalAllocs) / static_cast<double>(frames) : 0.0;
    state.counters["quietFrames"] = static_cast<double>(quietFrames);
    state.counters["quietAllocs"] = static_cast<double>(quietAllocs);
    state.counters["quietFramesAllocating"] = static_cast<double>(quietFramesAllocating);
    state.counters["poolGrowth"] = static_cast<double>(PoolObjects(*pools)) - static_cast<double>(poolSizeBefore);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(5)->ReportAggregatesOnly(false);

// Median frame and average shots in flight of `frames` frames of a battle.
struct Load {
    double medianUs = 0, inFlight = 0;
};
Load MeasureLoad(Battle& battle, int frames) {
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(frames));
    int64_t inFlightSum = 0;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        battle.world.Step(kDt);
        auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        inFlightSum += InFlight(battle.world);
    }
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], static_cast<double>(inFlightSum) / frames};
}

// Four battles at rising barrages, measured in turns of 500 frames so that the
// machine's load falls on all of them alike.
void BM_BattleFrameByShots(benchmark::State& state) {
    const float rates[] = {4.5f, 10.5f, 21, 42};
    std::vector<std::unique_ptr<Battle>> battles;
    for (float r : rates) battles.push_back(std::make_unique<Battle>(r));
    std::vector<std::vector<double>> medians(battles.size()), inFlight(battles.size());
    for (auto _ : state) {
        for (int turn = 0; turn < 8; ++turn)
            for (size_t b = 0; b < battles.size(); ++b) {
                Load load = MeasureLoad(*battles[b], 500);
                medians[b].push_back(load.medianUs);
                inFlight[b].push_back(load.inFlight);
            }
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const char* names[] = {"20", "50", "100", "200"};
    std::vector<double> us, shots;
    for (size_t b = 0; b < battles.size(); ++b) {
        us.push_back(median(medians[b]));
        shots.push_back(median(inFlight[b]));
        state.counters[std::string("us_at_") + names[b]] = us.back();
        state.counters[std::string("shots_at_") + names[b]] = shots.back();
    }
    // What each shot beyond the lightest load adds, from 20 to 100 and from 100 to 200:
    // equal when the cost is linear in the shots, the second larger when it grows faster.
    double perShotLow = (us[2] - us[0]) / (shots[2] - shots[0]);
    double perShotHigh = (us[3] - us[2]) / (shots[3] - shots[2]);
    state.counters["us_per_shot_20_to_100"] = perShotLow;
    state.counters["us_per_shot_100_to_200"] = perShotHigh;
    state.counters["growth_high_over_low"] = perShotHigh / perShotLow;
}
BENCHMARK(BM_BattleFrameByShots)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
