// Frame cost of spawning and retiring objects among many live ones, lookups, and world-pose queries.
#include <benchmark/benchmark.h>

#include <deque>

#include "engine/routine/Routine.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"

namespace {

class Drifter final : public engine::Component {
public:
    float t = 0.f;

private:
    void Update() override { t += 0.016f; }
};

// A short-lived effect: moves every frame and runs a routine, like a projectile or a spark.
class Spark final : public engine::Component {
public:
    int ticks = 0;

private:
    void Start() override { StartRoutine(Fade()); }
    void Update() override { transform().Translate(engine::Vec3(0.f, 0.f, 0.1f)); }
    engine::Routine Fade() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
};

class Beacon final : public engine::Component {
    void Start() override { StartRoutine(Wait()); }
    engine::Routine Wait() { co_await engine::Seconds(1e9); }
};

void Populate(int live) {
    for (int i = 0; i < live; ++i) {
        engine::GameObject& go = engine::GameObject::Create("live");
        go.AddComponent<Drifter>();
        if (i % 10 == 0) go.AddComponent<Beacon>();
    }
}

engine::GameObject& MakeSpark() {
    engine::GameObject& go = engine::GameObject::Create("spark");
    go.AddComponent<Spark>();
    return go;
}

constexpr double kDt = 1.0 / 60.0;

// One frame of the real loop among `range(0)` live objects; with `range(1)` pairs spawned and destroyed.
void BM_Frame(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    const int pairs = static_cast<int>(state.range(1));
    engine::FrameLoop::Shutdown();
    Populate(live);
    std::deque<engine::GameObject*> sparks;
    for (int i = 0; i < pairs * 4; ++i) sparks.push_back(&MakeSpark());  // each lives four frames
    engine::FrameLoop::Tick(kDt);
    for (auto _ : state) {
        for (int i = 0; i < pairs; ++i) {
            engine::Destroy(sparks.front());
            sparks.pop_front();
            sparks.push_back(&MakeSpark());
        }
        engine::FrameLoop::Tick(kDt);
    }
    state.counters["live"] = live;
    state.counters["pairs"] = pairs;
    engine::FrameLoop::Shutdown();
}
BENCHMARK(BM_Frame)
    ->ArgsProduct({{1000, 5000, 20000}, {0, 50}})
    ->ArgNames({"live", "pairs"})
    ->Unit(benchmark::kMillisecond);

// As BM_Frame with churn, the sparks coming from and going back to an ObjectPool.
void BM_FramePooled(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    const int pairs = 50;
    engine::FrameLoop::Shutdown();
    Populate(live);
    {
        engine::ObjectPool pool(
            engine::ObjectTemplate("spark", [](engine::GameObject& root) { root.AddComponent<Spark>(); }));
        const engine::Quat identity(1.f, 0.f, 0.f, 0.f);
        std::deque<engine::GameObject*> sparks;
        for (int i = 0; i < pairs * 4; ++i) sparks.push_back(&pool.Acquire(engine::Vec3(0.f), identity));
        engine::FrameLoop::Tick(kDt);
        for (auto _ : state) {
            for (int i = 0; i < pairs; ++i) {
                pool.Release(*sparks.front());
                sparks.pop_front();
                sparks.push_back(&pool.Acquire(engine::Vec3(0.f), identity));
            }
            engine::FrameLoop::Tick(kDt);
        }
    }
    state.counters["live"] = live;
    engine::FrameLoop::Shutdown();
}
BENCHMARK(BM_FramePooled)->Arg(5000)->ArgName("live")->Unit(benchmark::kMillisecond);

// FindAll of a type that one object in a hundred has, among `range(0)` objects.
void BM_FindAll(benchmark::State& state) {
    engine::FrameLoop::Shutdown();
    const int live = static_cast<int>(state.range(0));
    Populate(live);
    for (int i = 0; i < live / 100; ++i) MakeSpark();
    engine::FrameLoop::Tick(kDt);
    for (auto _ : state) benchmark::DoNotOptimize(engine::FindAll<Spark>().size());
    engine::FrameLoop::Shutdown();
}
BENCHMARK(BM_FindAll)->Arg(5000)->Unit(benchmark::kMicrosecond);

// World position and rotation of the leaf of a chain `range(0)` deep, the root moving once per 100 queries.
void BM_WorldPoseDeep(benchmark::State& state) {
    engine::FrameLoop::Shutdown();
    const int depth = static_cast<int>(state.range(0));
    engine::Transform* root = &engine::GameObject::Create("root").transform();
    engine::Transform* leaf = root;
    for (int i = 0; i < depth; ++i) {
        leaf = &engine::GameObject::Create("link", leaf).transform();
        leaf->SetLocalPosition(engine::Vec3(0.f, 1.f, 0.f));
    }
    int n = 0;
    for (auto _ : state) {
        if (++n % 100 == 0) root->SetLocalPosition(engine::Vec3(static_cast<float>(n), 0.f, 0.f));
        benchmark::DoNotOptimize(leaf->position());
        benchmark::DoNotOptimize(leaf->rotation());
    }
    engine::FrameLoop::Shutdown();
}
BENCHMARK(BM_WorldPoseDeep)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
