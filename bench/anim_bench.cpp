/*
 * Measures the processor cost of one particle frame: simulating a full system of about 2,000
 * particles and building its billboard vertices. Each benchmark picks a blend mode and a
 * simulation space and hands them to one shared routine, which builds and fills the system outside
 * the timed loop. No graphics context is created, so drawing is not part of the figures.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using engine::BillboardVertex;
using engine::ParticleSystem;
using engine::Vec3;

// A steady 2,000 live particles: 1,000 per second living 2 s, gravity, size and colour over lifetime.
ParticleSystem& MakeSystem(engine::ParticleBlendMode blend, engine::ParticleSimulationSpace space) {
    engine::GameObject& go = engine::GameObject::Create("Smoke");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    // A fixed seed gives every run the same random speeds, sizes and rotations, so timings can be
    // compared.
    ps.useAutoRandomSeed = false;
    ps.randomSeed = 3;
    // Equal to the steady count, 1,000 per second times 2 s, so the cap does not hold the system
    // below it.
    ps.main.maxParticles = 2000;
    ps.main.startLifetime = 2.f;
    ps.main.startSpeed = engine::FloatRange(1.f, 4.f);
    ps.main.startSize = engine::FloatRange(0.2f, 0.6f);
    ps.main.startRotation = engine::FloatRange(0.f, 360.f);
    ps.main.gravityModifier = 0.3f;
    ps.main.simulationSpace = space;
    ps.emission.rateOverTime = 1000.f;
    ps.shape.shapeType = engine::ParticleShapeType::Sphere;
    ps.sizeOverLifetime.enabled = true;
    ps.colorOverLifetime.enabled = true;
    ps.rotationOverLifetime.enabled = true;
    ps.renderer.blendMode = blend;
    ps.Play();
    // 150 steps of 1/60 s are 2.5 s, longer than the 2 s lifetime, so particles are already dying
    // as new ones appear when timing starts.
    for (int i = 0; i < 150; ++i) ps.Simulate(1.f / 60.f);  // fill up to the steady state
    return ps;
}

void RunFrames(benchmark::State& state, engine::ParticleBlendMode blend,
               engine::ParticleSimulationSpace space) {
    ParticleSystem& ps = MakeSystem(blend, space);
    // Kept outside the loop: clear() leaves the capacity, so later frames reuse the memory instead
    // of timing its allocation.
    std::vector<BillboardVertex> vertices;
    const Vec3 camPos(0.f, 2.f, -15.f), up(0.f, 1.f, 0.f), right(1.f, 0.f, 0.f);
    float t = 0.f;
    for (auto _ : state) {
        t += 1.f / 60.f;
        ps.transform().SetPosition(Vec3(std::sin(t), 0.f, 0.f));  // a moving emitter
        ps.Simulate(1.f / 60.f);
        vertices.clear();
        ps.BuildBillboards(camPos, up, right, vertices);
        // Keeps the compiler from dropping the vertex work, whose result nothing else reads.
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["particles"] = static_cast<double>(ps.particleCount());
    // kIsRate divides the total by the elapsed time: 2,000 particles over 10,000 iterations in one
    // second give 20 million per second.
    state.counters["particles/s"] =
        benchmark::Counter(static_cast<double>(ps.particleCount()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    // Comes after the last use of `ps`, which belongs to an engine object, and keeps this system
    // out of the next benchmark.
    engine::FrameLoop::Shutdown();
}

// The baseline of the three: the second differs from it only in blend mode, the third only in
// simulation space, so each difference in time has one cause.
void BM_Particles2000_Additive_World(benchmark::State& state) {
    RunFrames(state, engine::ParticleBlendMode::Additive, engine::ParticleSimulationSpace::World);
}
void BM_Particles2000_Alpha_Sorted_World(benchmark::State& state) {
    RunFrames(state, engine::ParticleBlendMode::AlphaBlend, engine::ParticleSimulationSpace::World);
}
void BM_Particles2000_Additive_Local(benchmark::State& state) {
    RunFrames(state, engine::ParticleBlendMode::Additive, engine::ParticleSimulationSpace::Local);
}

BENCHMARK(BM_Particles2000_Additive_World)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Particles2000_Alpha_Sorted_World)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Particles2000_Additive_Local)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
