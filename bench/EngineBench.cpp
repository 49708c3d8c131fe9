// Cost of one frame step of the engine: 500 active objects with two components
// each and 200 waiting routines, and the heap allocations such a step makes.
#include "bench/AllocationCounter.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

using namespace td;

namespace {

class Drift : public Component {
public:
    float speed = 0.5f;
    void Update() override {
        Vec3 p = transform().localPosition;
        p.x += speed * Time().deltaTime;
        if (p.x > 5) p.x = -5;
        transform().localPosition = p;
    }
};

class Pulse : public Component {
public:
    float phase = 0;
    float value = 0;
    void Update() override {
        phase += Time().deltaTime;
        value = phase - static_cast<float>(static_cast<int>(phase));
    }
    Routine Sleep() { co_await WaitForSeconds(1e6f); }
    Routine Watch() { co_await WaitUntil([this] { return value > 2.0f; }); }
};

void BuildWorld(World& world) {
    world.scenes().Register("Bench", [](World& w) {
        for (int i = 0; i < 500; ++i) {
            auto& go = w.CreateObject("Object " + std::to_string(i));
            go.transform.localPosition = {static_cast<float>(i % 10), 0, static_cast<float>(i / 10)};
            go.AddComponent<Drift>().speed = 0.1f + 0.001f * static_cast<float>(i);
            go.AddComponent<Pulse>();
        }
    });
    world.scenes().LoadSceneNow("Bench");
    auto pulses = world.FindObjectsOfType<Pulse>();
    // 200 routines that wait across every measured frame: half on time, half on a condition.
    for (int i = 0; i < 200; ++i) {
        Pulse* p = pulses[static_cast<size_t>(i)];
        p->StartCoroutine(i % 2 ? p->Sleep() : p->Watch());
    }
    // Warm the reusable buffers.
    for (int i = 0; i < 5; ++i) world.Step(1.0 / 60.0);
}

void BM_EngineFrameStep(benchmark::State& state) {
    World world;
    world.log().echo = false;
    BuildWorld(world);
    uint64_t allocsBefore = bench::AllocationCount();
    int64_t steps = 0;
    for (auto _ : state) {
        world.Step(1.0 / 60.0);
        ++steps;
    }
    uint64_t allocs = bench::AllocationCount() - allocsBefore;
    state.counters["allocsPerStep"] = steps ? static_cast<double>(allocs) / static_cast<double>(steps) : 0.0;
    state.counters["objects"] = static_cast<double>(world.objectCount());
    state.counters["routines"] = static_cast<double>(world.liveRoutineCount());
}
BENCHMARK(BM_EngineFrameStep)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The same world with nothing in it but the objects: the share of the routines.
void BM_EngineFrameStepNoRoutines(benchmark::State& state) {
    World world;
    world.log().echo = false;
    world.scenes().Register("Bench", [](World& w) {
        for (int i = 0; i < 500; ++i) {
            auto& go = w.CreateObject("Object " + std::to_string(i));
            go.AddComponent<Drift>();
            go.AddComponent<Pulse>();
        }
    });
    world.scenes().LoadSceneNow("Bench");
    for (auto _ : state) world.Step(1.0 / 60.0);
}
BENCHMARK(BM_EngineFrameStepNoRoutines)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
