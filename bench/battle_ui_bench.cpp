// Cost of the camera shake: a frame with its shakes playing, and a frame that also takes a new request.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/AllocationCounter.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "game/battle_ui/CameraShake.h"
#include "game/battle_ui/CameraShakeConfig.h"
#include "game/events/CombatEvents.h"

namespace {

std::shared_ptr<game::CameraShakeConfig> Config() {
    auto config = std::make_shared<game::CameraShakeConfig>();
    for (const char* id : {game::CameraShakeIds::kMachineGunShot, game::CameraShakeIds::kBulletImpact,
                           game::CameraShakeIds::kRocketImpact, game::CameraShakeIds::kHeavyExplosion,
                           game::CameraShakeIds::kEnemyDeath, game::CameraShakeIds::kGeneric}) {
        game::CameraShakeEntry e;
        e.id = id;
        e.profile.duration = 1e9f;  // they keep playing through the run
        config->entries.push_back(std::move(e));
    }
    return config;
}

// range(0): requests per frame (0: the eight shakes only play).
void BM_CameraShakeFrame(benchmark::State& state) {
    engine::FrameLoop::Shutdown();
    game::CombatEvents::ClearAllSubscribers();
    auto& shake = engine::GameObject::Create("Camera").AddComponent<game::CameraShake>();
    shake.config = Config();
    engine::FrameLoop::Tick(1.0 / 60);  // starts it
    // Built once: the record's own identifier is the publisher's cost, not the shake's.
    const game::CameraShakeRequestedEvent request(game::CameraShakeIds::kRocketImpact, 1.f);
    for (int i = 0; i < 8; ++i) game::CombatEvents::Publish(request);
    engine::FrameLoop::Tick(1.0 / 60);
    const bench_support::CountedAllocations counted;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) game::CombatEvents::Publish(request);
        engine::FrameLoop::Tick(1.0 / 60);
    }
    state.counters["allocs_per_frame"] = counted.PerIteration(state);
    state.counters["shakes"] = static_cast<double>(shake.ActiveShakes().size());
    engine::FrameLoop::Shutdown();
    game::CombatEvents::ClearAllSubscribers();
}
BENCHMARK(BM_CameraShakeFrame)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
