// A steady battle (60 units on their paths, 200 bullets in flight, 20 live effects) stepped headless, the
// road of one shot, and a splash among 50 units.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // counting operator new wraps malloc on purpose
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/EffectPool.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/PathMovers.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/Projectile.h"
#include "game/battle/SplashDamageHelper.h"
#include "game/battle/SplinePath.h"
#include "game/battle/TemplateLibrary.h"
#include "game/battle/WeaponSystem.h"
#include "game/startup/GameStatics.h"
#include "game/weapons/BulletWeaponConfig.h"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60.0;

void FreshEngine() {
    FrameLoop::Shutdown();
    game::RegisterGameStaticResets();
    StaticResetHooks::RunAll();
    Random::InitState(11);
}

// `count` enemies of 1e6 hit points on a looping road around the origin, each with a collider.
std::vector<game::EnemyUnit*> BuildUnits(int count, float spacing, bool onTheRoad) {
    auto& road = GameObject::Create("Road").AddComponent<game::SplinePath>();
    road.loop = true;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        road.waypoints.emplace_back(40.f * std::cos(a), 0.f, 40.f * std::sin(a));
    }
    road.CalculateArcLengths();
    std::vector<game::EnemyUnit*> units;
    for (int i = 0; i < count; ++i) {
        auto& go = GameObject::Create("Tank");
        go.SetActive(false);
        go.transform().SetPosition({spacing * static_cast<float>(i % 10) - 5.f * spacing, 0.f,
                                    spacing * static_cast<float>(i / 10) - 3.f * spacing});
        go.AddComponent<game::Health>().maxHealth = 1000000;
        units.push_back(&go.AddComponent<game::EnemyUnit>());
        go.AddComponent<SphereCollider>().radius = 0.8f;
        if (onTheRoad) {
            auto& mover = go.AddComponent<game::EnemyController>();
            mover.route = &road;
            mover.moveSpeed = 3.f + static_cast<float>(i % 5);
        }
        go.SetActive(true);
    }
    return units;
}

void BuildShot(GameObject& root) { root.AddComponent<game::Projectile>(); }

void BM_SteadyBattleFrame(benchmark::State& state) {
    FreshEngine();
    BuildUnits(60, 6.f, true);
    game::BulletWeaponConfig bullet;
    bullet.projectileSpeed = 30.f;
    bullet.projectileLifetime = 1e6f;
    for (int i = 0; i < 200; ++i) {
        auto& go = GameObject::Create("Bullet");
        auto& p = go.AddComponent<game::Projectile>();
        go.transform().SetPosition({static_cast<float>(i % 20), 60.f, static_cast<float>(i / 20)});
        p.ApplyWeaponConfig(&bullet);
        p.Initialize({0.f, 1.f, 0.f});  // up and away: a ray each frame that meets nothing
    }
    auto effect = std::make_shared<game::EffectTemplate>();
    effect->build =
        ObjectTemplate("Smoke", [](GameObject& root) { GameObject::Create("Smoke", &root.transform()); });
    for (int i = 0; i < 20; ++i)
        game::EffectPool::Spawn(effect, {0.f, 1.f, static_cast<float>(i)}, math::Identity(), 1e6f);
    for (int i = 0; i < 120; ++i) FrameLoop::Tick(kDt);  // warm-up
    const long long before = g_allocations.load();
    for (auto _ : state) FrameLoop::Tick(kDt);
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    FrameLoop::Shutdown();
}
BENCHMARK(BM_SteadyBattleFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Fire -> projectile -> hit -> damage -> events: one shot from the rig into a unit 3 units ahead.
void BM_OneShot(benchmark::State& state) {
    FreshEngine();
    game::TemplateLibrary::Register("BenchShot", &BuildShot);
    auto& rig = GameObject::Create("PlayerRig");
    rig.SetActive(false);
    rig.AddComponent<game::PlayerContext>();
    auto& weapons = rig.AddComponent<game::WeaponSystem>();
    auto& cam = GameObject::Create("Camera", &rig.transform());
    auto& camera = cam.AddComponent<render::Camera>();
    rig.AddComponent<game::PlayerController>();
    rig.SetActive(true);
    weapons.playerCamera = &camera;
    auto& target = GameObject::Create("Target");
    target.transform().SetPosition({0.f, 0.f, 3.f});
    target.AddComponent<game::Health>().maxHealth = 2000000000;
    target.AddComponent<game::EnemyUnit>();
    target.AddComponent<SphereCollider>().radius = 0.5f;
    game::BulletWeaponConfig gun;
    gun.projectileTemplate = "BenchShot";
    gun.fireRate = 1e6f;
    gun.projectileSpeed = 200.f;
    FrameLoop::Tick(kDt);
    for (auto _ : state) {
        weapons.TryFireWithWeapon(&gun);
        FrameLoop::Tick(kDt);  // flies and hits
        FrameLoop::Tick(kDt);  // its object goes
    }
    FrameLoop::Shutdown();
}
BENCHMARK(BM_OneShot)->Unit(benchmark::kMicrosecond);

void BM_Splash50(benchmark::State& state) {
    FreshEngine();
    const auto units = BuildUnits(50, 1.5f, false);
    FrameLoop::Tick(kDt);
    Physics::SyncTransforms();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        game::SplashDamageHelper::ApplySplashDamage({0.f, 0.f, 0.f}, 5.f, Physics::kAllLayers, 10, nullptr,
                                                    nullptr, nullptr, {}, 1.f);
    }
    int hurt = 0;
    for (const game::EnemyUnit* u : units) hurt += u->Health()->CurrentHealth() < 1000000 ? 1 : 0;
    state.counters["units_in_radius"] = hurt;
    state.counters["allocs_per_splash"] =
        static_cast<double>(g_allocations.load() - before) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    FrameLoop::Shutdown();
}
BENCHMARK(BM_Splash50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
