// Query costs against a battle-sized world: 500 colliders of mixed shapes over a ground mesh.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsListeners.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

// Reseeds the generator before placing anything, so each call gives the same layout, and a Rays
// built straight afterwards continues the same sequence and is repeatable too. The bodies flag
// draws no random numbers, so switching it changes neither the positions nor the rays that follow.
void BuildWorld(int colliders, bool bodies) {
    Random::InitState(7);
    // A 64 x 64 grid of ground, gently rolling.
    auto& ground = GameObject::Create("Ground");
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    constexpr int kGrid = 64;
    // Both loops run to kGrid inclusive because 64 cells need 65 vertices along a side. At 4 units
    // apart they span -128 to 128.
    for (int z = 0; z <= kGrid; ++z)
        for (int x = 0; x <= kGrid; ++x)
            vertices.emplace_back(x * 4.f - 128.f, std::sin(x * 0.3f) * std::cos(z * 0.2f), z * 4.f - 128.f);
    for (int z = 0; z < kGrid; ++z) {
        for (int x = 0; x < kGrid; ++x) {
            // A row holds kGrid + 1 = 65 vertices, so the cell at x = 2, z = 1 has its first
            // corner at 1 * 65 + 2 = 67.
            const std::uint32_t i = static_cast<std::uint32_t>(z * (kGrid + 1) + x);
            // Two triangles per cell sharing a diagonal: cell 0 gives 0, 65, 1 and 1, 65, 66. Both
            // wind the same way, with their right-handed normals towards +Y, so keep the order if
            // you edit this.
            indices.insert(indices.end(), {i, i + kGrid + 1, i + 1, i + 1, i + kGrid + 1, i + kGrid + 2});
        }
    }
    ground.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(indices));
    // The ground counts as one of the colliders, so asking for 500 adds 499 objects here.
    for (int i = 0; i < colliders - 1; ++i) {
        auto& go = GameObject::Create("Thing");
        go.layer = i % 4;
        go.transform().SetPosition(
            {Random::Range(-120.f, 120.f), Random::Range(0.5f, 10.f), Random::Range(-120.f, 120.f)});
        go.transform().SetRotation(math::Euler(0, Random::Range(0.f, 360.f), 0));
        // With 499 objects this gives 167 boxes, 166 spheres and 166 capsules.
        switch (i % 3) {
            case 0:
                go.AddComponent<BoxCollider>().size = {2, 2, 2};
                break;
            case 1:
                go.AddComponent<SphereCollider>().radius = 1.f;
                break;
            default:
                go.AddComponent<CapsuleCollider>().height = 3.f;
                break;
        }
        // Five shares no factor with the three shapes or four layers, so the bodies are spread
        // over all of them.
        if (bodies && i % 5 == 0) go.AddComponent<Rigidbody>().SetKinematic(true);
    }
    // Done here so that the poses just set are not left for the timed loop to pick up, which
    // matters most when a benchmark then turns automatic syncing off.
    Physics::SyncTransforms();
}

struct Rays {
    std::vector<Vec3> origins, directions;
    // Draws from the shared generator, so build it after BuildWorld to get the same rays on every
    // run.
    explicit Rays(int n) {
        for (int i = 0; i < n; ++i) {
            origins.emplace_back(Random::Range(-100.f, 100.f), Random::Range(1.f, 20.f),
                                 Random::Range(-100.f, 100.f));
            // The downward bias sends more rays towards the ground. The sum is at least 1 - 0.3 =
            // 0.7 long, so Normalize never gets a zero vector.
            directions.push_back(math::Normalize(Random::OnUnitSphere() + Vec3(0, -0.3f, 0)));
        }
    }
};

// Arg 0: static colliders only; 1: every fifth one on a kinematic body; 2: as 0 with autoSyncTransforms off.
void BM_Raycast1000(benchmark::State& state) {
    BuildWorld(500, state.range(0) == 1);
    Physics::SetAutoSyncTransforms(state.range(0) != 2);
    Rays rays(1000);
    int hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < rays.origins.size(); ++i) {
            RaycastHit hit;
            hits += Physics::Raycast(rays.origins[i], rays.directions[i], hit, 1000.f) ? 1 : 0;
        }
    }
    // Using the total keeps the optimiser from discarding the queries as unused work.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
    FrameLoop::Shutdown();
    // The sync setting outlives the world, so it is put back for the benchmarks that run next in
    // this process.
    Physics::ResetSettings();
}
BENCHMARK(BM_Raycast1000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Arg 0: radius; arg 1: autoSyncTransforms.
void BM_OverlapSphere1000(benchmark::State& state) {
    BuildWorld(500, false);
    Physics::SetAutoSyncTransforms(state.range(1) != 0);
    // Only the origins are used here, as sphere centres.
    Rays centres(1000);
    const float radius = static_cast<float>(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        for (const Vec3& c : centres.origins) found += Physics::OverlapSphere(c, radius).size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * 1000);
    // The total runs over all iterations, so it is divided by iterations times the 1000 queries in
    // each.
    state.counters["found_per_query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * 1000);
    FrameLoop::Shutdown();
    Physics::ResetSettings();
}
BENCHMARK(BM_OverlapSphere1000)->Args({3, 1})->Args({10, 1})->Args({3, 0})->Unit(benchmark::kMicrosecond);

// Arg: length of each cast (3 is a rocket's end-of-path test).
void BM_SphereCast1000(benchmark::State& state) {
    BuildWorld(500, false);
    Rays rays(1000);
    const float length = static_cast<float>(state.range(0));
    int hits = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < rays.origins.size(); ++i) {
            RaycastHit hit;
            hits += Physics::SphereCast(rays.origins[i], 0.2f, rays.directions[i], hit, length) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
    FrameLoop::Shutdown();
}
BENCHMARK(BM_SphereCast1000)->Arg(3)->Arg(100)->Unit(benchmark::kMicrosecond);

// One fixed step with 100 falling bodies among the static ones.
void BM_Step(benchmark::State& state) {
    BuildWorld(500, false);
    for (int i = 0; i < 100; ++i) {
        auto& go = GameObject::Create("Crate");
        // Ten columns 3 units apart and ten rows 2.5 apart: crate 37 goes to x = 7 * 3 - 15 = 6
        // and y = 5 + 3 * 2.5 = 12.5.
        go.transform().SetPosition({(i % 10) * 3.f - 15.f, 5.f + (i / 10) * 2.5f, 0});
        go.AddComponent<BoxCollider>();
        go.AddComponent<Rigidbody>();
    }
    // Each iteration steps on from the state the previous one left; the crates are not put back.
    for (auto _ : state) Physics::Simulate(0.02f);
    FrameLoop::Shutdown();
}
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond);

// Counts the collisions it is told about, so the stack's listeners are walked on every change.
class ContactCounter final : public Component, public ICollisionListener {
public:
    int events = 0;
    void OnCollisionEnter(const Collision&) override { ++events; }
    void OnCollisionExit(const Collision&) override { ++events; }
};

// A steady step: ten stacks of five crates at rest on a floor, every crate listening for collisions.
// Nothing enters or leaves contact, so a step should allocate nothing.
void BM_StepAtRest(benchmark::State& state) {
    auto& floor = GameObject::Create("Floor");
    floor.transform().SetPosition({0.f, -0.5f, 0.f});
    // Centred at y = -0.5 and 1 thick, so its top face lies at y = 0.
    floor.AddComponent<BoxCollider>().size = {60.f, 1.f, 60.f};
    for (int stack = 0; stack < 10; ++stack) {
        for (int level = 0; level < 5; ++level) {
            auto& go = GameObject::Create("Crate");
            // Centres run from 0.5 to 4.5 in steps of 1, so crates one unit high start out just
            // touching.
            go.transform().SetPosition({stack * 3.f - 15.f, 0.5f + level * 1.f, 0.f});
            go.AddComponent<BoxCollider>();
            go.AddComponent<Rigidbody>();
            go.AddComponent<ContactCounter>();
        }
    }
    // 200 steps of 0.02 make 4 simulated seconds.
    for (int i = 0; i < 200; ++i) Physics::Simulate(0.02f);  // settle
    // Created after building and settling, so that their allocations stay out of the per-step
    // figure.
    const bench_support::CountedAllocations counted;
    for (auto _ : state) Physics::Simulate(0.02f);
    state.counters["allocs_per_step"] = counted.PerIteration(state);
    FrameLoop::Shutdown();
}
BENCHMARK(BM_StepAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
