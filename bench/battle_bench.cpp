// A steady battle (60 units on their paths, 200 bullets in flight, 20 live effects) stepped headless, the
// road of one shot, a frame that fires N shots through the weapon (pooled) or spawns them fresh, a frame of
// N rockets in flight (bent arcs or guided with their laser), a splash among 50 units, and 60 enemy weapons
// firing at the allies.
#include "bench/AllocationCounter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/EffectPool.h"
#include "game/battle/EnemyShooters.h"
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
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "scenes/mission/BattleTemplates.h"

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
    {
        const bench_support::CountedAllocations counted;
        for (auto _ : state) FrameLoop::Tick(kDt);
        state.counters["allocs_per_frame"] = counted.PerIteration(state);
    }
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

// The player's rig with a camera looking along +Z and a wall 20 ahead that bullets meet within a frame or
// two.
game::WeaponSystem& FiringRig() {
    auto& rig = GameObject::Create("PlayerRig");
    rig.SetActive(false);
    rig.AddComponent<game::PlayerContext>();
    auto& weapons = rig.AddComponent<game::WeaponSystem>();
    auto& cam = GameObject::Create("Camera", &rig.transform());
    weapons.playerCamera = &cam.AddComponent<render::Camera>();
    rig.AddComponent<game::PlayerController>();
    rig.SetActive(true);
    auto& wall = GameObject::Create("Wall");
    wall.transform().SetPosition({0.f, 0.f, 20.f});
    wall.AddComponent<BoxCollider>().size = {200.f, 200.f, 1.f};
    return weapons;
}

// A steady frame that fires N shots of the shipped bullet (its mesh and trail) into the wall: through the
// weapon (arg 1: the template's pool) or spawned fresh from the template and destroyed where they end
// (arg 0: the cost pooling removes). The counter is the allocations per frame after a warm-up.
void BM_FiringFrame(benchmark::State& state) {
    FreshEngine();
    scenes::RegisterBattleTemplates();
    const int shots = static_cast<int>(state.range(0));
    const bool pooled = state.range(1) != 0;
    game::WeaponSystem& weapons = FiringRig();
    // One definition per shot of a frame: each has its own fire interval.
    std::vector<game::BulletWeaponConfig> guns(static_cast<std::size_t>(shots));
    for (auto& gun : guns) {
        gun.projectileTemplate = "BulletProjectile";
        gun.fireRate = 1e6f;
        gun.projectileSpeed = 400.f;
    }
    const ObjectTemplate* bullet = game::TemplateLibrary::Find("BulletProjectile");
    auto fire = [&] {
        for (auto& gun : guns) {
            if (pooled) {
                weapons.TryFireWithWeapon(&gun);
                continue;
            }
            GameObject& go = Spawn(*bullet, weapons.firePoint->position(), math::Identity());
            auto* p = go.GetComponent<game::Projectile>();
            p->ApplyWeaponConfig(&gun);
            p->Initialize(math::kForward);
        }
        FrameLoop::Tick(kDt);
    };
    FrameLoop::Tick(kDt);
    for (int i = 0; i < 120; ++i) fire();  // warm-up: the pool reaches the shots in flight
    {
        const bench_support::CountedAllocations counted;
        for (auto _ : state) fire();
        state.counters["allocs_per_frame"] = counted.PerIteration(state);
    }
    state.counters["shots_per_frame"] = shots;
    FrameLoop::Shutdown();
}
BENCHMARK(BM_FiringFrame)
    ->Args({8, 1})
    ->Args({8, 0})
    ->Args({32, 1})
    ->Args({32, 0})
    ->Unit(benchmark::kMicrosecond);

// A frame of N shipped rockets in flight, fired through the weapon before the timing: bent arcs to the aim
// point (arg 1 = 0) or guided rockets chasing the live aim with their laser line (arg 1 = 1). Slow enough
// over the fixed frames that every one is still flying at the end. The counter is the allocations per frame.
void BM_RocketsInFlight(benchmark::State& state) {
    FreshEngine();
    scenes::RegisterBattleTemplates();
    const int rockets = static_cast<int>(state.range(0));
    const bool guided = state.range(1) != 0;
    game::WeaponSystem& weapons = FiringRig();
    std::vector<std::unique_ptr<game::RocketWeaponConfig>> launchers;
    for (int i = 0; i < rockets; ++i) {
        std::unique_ptr<game::RocketWeaponConfig> w;
        if (guided) {
            auto g = std::make_unique<game::GuidedRocketWeaponConfig>();
            g->projectileTemplate = "GuidedRocketProjectile";
            g->engineIgnitionDelay = 0.05f;
            w = std::move(g);
        } else {
            w = std::make_unique<game::RocketWeaponConfig>();
            w->projectileTemplate = "RocketProjectile";
            w->arcBendCount = 4;
        }
        w->fireRate = 1e6f;
        w->projectileSpeed = 0.3f;
        w->projectileLifetime = 1e6f;
        launchers.push_back(std::move(w));
    }
    FrameLoop::Tick(kDt);
    for (const auto& w : launchers) weapons.TryFireWithWeapon(w.get());
    for (int i = 0; i < 120; ++i) FrameLoop::Tick(kDt);  // past ignition, and the trails at full length
    {
        const bench_support::CountedAllocations counted;
        for (auto _ : state) FrameLoop::Tick(kDt);
        state.counters["allocs_per_frame"] = counted.PerIteration(state);
    }
    state.counters["in_flight"] = game::PlayerProjectileRegistry::ActiveCount();
    FrameLoop::Shutdown();
}
BENCHMARK(BM_RocketsInFlight)
    ->Args({8, 0})
    ->Args({8, 1})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

void BM_Splash50(benchmark::State& state) {
    FreshEngine();
    const auto units = BuildUnits(50, 1.5f, false);
    FrameLoop::Tick(kDt);
    Physics::SyncTransforms();
    double allocsPerSplash = 0.0;
    {
        const bench_support::CountedAllocations counted;
        for (auto _ : state) {
            game::SplashDamageHelper::ApplySplashDamage({0.f, 0.f, 0.f}, 5.f, Physics::kAllLayers, 10,
                                                        nullptr, nullptr, nullptr, {}, 1.f);
        }
        allocsPerSplash = counted.PerIteration(state);
    }
    int hurt = 0;
    for (const game::EnemyUnit* u : units) hurt += u->Health()->CurrentHealth() < 1000000 ? 1 : 0;
    state.counters["units_in_radius"] = hurt;
    state.counters["allocs_per_splash"] = allocsPerSplash;
    FrameLoop::Shutdown();
}
BENCHMARK(BM_Splash50)->Unit(benchmark::kMicrosecond);

// 30 tanks and 30 soldiers in a ring firing the shipped bullet at four allies in the middle (hit points
// that never run out), with a muzzle flash per shot: turning, target choice, pooled shots and flashes, hits.
void BM_EnemiesFiring(benchmark::State& state) {
    FreshEngine();
    scenes::RegisterBattleTemplates();
    for (int i = 0; i < 4; ++i) {
        auto& go = GameObject::Create("Ally");
        go.SetActive(false);
        go.transform().SetPosition({i % 2 == 0 ? -2.f : 2.f, 0.5f, i < 2 ? -2.f : 2.f});
        go.AddComponent<game::Health>().maxHealth = 2000000000;
        go.AddComponent<game::AllyUnit>();
        go.AddComponent<SphereCollider>().radius = 1.f;
        go.SetActive(true);
    }
    auto weapon = std::make_shared<game::BulletWeaponConfig>();
    weapon->projectileTemplate = "BulletProjectile";
    weapon->projectileSpeed = 120.f;
    weapon->damage = 1;
    auto flash = std::make_shared<game::EffectTemplate>();
    flash->build =
        ObjectTemplate("Flash", [](GameObject& root) { GameObject::Create("Flash", &root.transform()); });
    std::vector<game::EnemyWeaponBase*> shooters;
    for (int i = 0; i < 60; ++i) {
        const float a = static_cast<float>(i) * 0.10472f;  // 6 degrees apart
        auto& go = GameObject::Create(i % 2 == 0 ? "Tank" : "Soldier");
        go.SetActive(false);
        go.transform().SetPosition({30.f * std::cos(a), 0.f, 30.f * std::sin(a)});
        go.AddComponent<game::Health>().maxHealth = 100;
        auto& muzzle = GameObject::Create("Muzzle", &go.transform());
        muzzle.transform().SetLocalPosition({0.f, 1.5f, 1.5f});
        game::AimingEnemyShooter* shooter = nullptr;
        if (i % 2 == 0) {
            auto& turret = GameObject::Create("Turret", &go.transform());
            muzzle.transform().SetParent(&turret.transform());
            auto& tank = go.AddComponent<game::TankEnemyShooter>();
            tank.turret = &turret.transform();
            shooter = &tank;
        } else {
            shooter = &go.AddComponent<game::SoldierEnemyShooter>();
        }
        shooter->firePoint = &muzzle.transform();
        shooter->weaponConfig = weapon;
        shooter->muzzleFlashTemplate = flash;
        shooters.push_back(shooter);
        go.SetActive(true);
    }
    FrameLoop::Tick(kDt);
    for (game::EnemyWeaponBase* s : shooters) s->OnTimelineSignal("shoot");
    // Warm-up: turrets and bodies turned, the pools at their most shots and flashes in flight.
    for (int i = 0; i < 1200; ++i) FrameLoop::Tick(kDt);
    const auto shotsOut = [] { return game::TemplateLibrary::PoolOf("BulletProjectile")->OutCount(); };
    double allocs = 0.0;
    {
        const bench_support::CountedAllocations counted;
        for (auto _ : state) FrameLoop::Tick(kDt);
        allocs = counted.PerIteration(state);
    }
    state.counters["allocs_per_frame"] = allocs;
    state.counters["shots_in_flight"] = shotsOut();
    FrameLoop::Shutdown();
}
BENCHMARK(BM_EnemiesFiring)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
