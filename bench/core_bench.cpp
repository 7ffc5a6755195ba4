// Cost of the two event buses and of the per-frame Update walk.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/AllocationCounter.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "game/events/CombatEvents.h"
#include "game/events/MetaEvents.h"

namespace {

// Both handlers add into this one counter, so each delivery has an effect that outlives the
// publish.
int g_sink = 0;
struct Receiver {
    void OnDamage(const game::PlayerDealtDamageEvent& e) { g_sink += e.Damage; }
    void OnStars(const game::AddBonusStarsEvent& e) { g_sink += e.TotalStarsValue; }
};

// M is a template argument, so one body serves both buses; the count argument sets how many
// receivers each publish reaches. Subscribing happens before the counter is built, which leaves
// its allocations out of the result.
template <typename Bus, typename T, void (Receiver::*M)(const T&)>
void PublishBench(benchmark::State& state, const T& evt) {
    Bus::ClearAllSubscribers();
    // Sized once and never grown: the bus is handed pointers to the elements, and a reallocation
    // would leave them dangling.
    std::vector<Receiver> receivers(static_cast<std::size_t>(state.range(0)));
    std::vector<std::shared_ptr<game::IDisposable>> subs;
    for (auto& r : receivers) subs.push_back(Bus::Subscribe(&r, M));
    const bench_support::CountedAllocations counted;
    for (auto _ : state) {
        Bus::Publish(evt);
        // Makes the compiler treat the receivers' writes to g_sink as observed, so it cannot merge
        // or drop them between iterations.
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_publish"] = counted.PerIteration(state);
    Bus::ClearAllSubscribers();
}

void BM_CombatPublish(benchmark::State& state) {
    PublishBench<game::CombatEvents, game::PlayerDealtDamageEvent, &Receiver::OnDamage>(
        state, game::PlayerDealtDamageEvent(3, false));
}
void BM_MetaPublish(benchmark::State& state) {
    PublishBench<game::MetaEvents, game::AddBonusStarsEvent, &Receiver::OnStars>(
        state, game::AddBonusStarsEvent(12));
}
BENCHMARK(BM_CombatPublish)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_MetaPublish)->Arg(1)->Arg(8)->Arg(64);

// Update does a single addition, so the measured time is nearly all the walk over the components
// and the virtual calls.
class Spinner : public engine::Component {
public:
    float angle = 0.f;

private:
    void Update() override { angle += 0.5f; }
};

void BM_Update10kComponents(benchmark::State& state) {
    engine::FrameLoop::Shutdown();
    for (int i = 0; i < 10000; ++i) engine::GameObject::Create("spinner").AddComponent<Spinner>();
    engine::FrameLoop::Tick(1.0 / 60);  // starts them
    for (auto _ : state) engine::FrameLoop::Tick(1.0 / 60);
    state.counters["components"] = 10000;
    engine::FrameLoop::Shutdown();
}
BENCHMARK(BM_Update10kComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
