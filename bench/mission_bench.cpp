// Mission 3 («Залізна колона», the heaviest of the first three) as the app runs it, after a warm-up that
// brings every enemy in and their shots and hit effects into the pools: the frame's CPU cost on a device that
// only counts, and the rendered frame at 1280 x 720 on the offscreen GL context (llvmpipe here) with its draw
// calls and heap allocations. The player holds the gun's trigger throughout.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchMission.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/NullDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/sound/AudioSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/DeathSequences.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/Projectile.h"
#include "game/rendering/QualityLevels.h"
#include "game/startup/GameServices.h"
#include "game/startup/GameStatics.h"
#include "scenes/SceneRegistry.h"

namespace {

constexpr double kDt = bench_support::kFrameDt;
constexpr int kWarmupFrames = 900;  // 15 s: the column is in range and shooting

using bench_support::Mission;

void Report(benchmark::State& state, engine::render::Renderer& renderer, long long allocations) {
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
    state.counters["renderers_drawn"] = renderer.lastFrameStats().renderersDrawn;
    state.counters["overlay_draw_calls"] = renderer.lastFrameStats().overlayDrawCalls;
    state.counters["enemies"] = static_cast<double>(game::EnemyRegistry::All().size());
    state.counters["player_shots_in_flight"] = game::PlayerProjectileRegistry::ActiveCount();
    if (allocations >= 0)
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) /
                                             static_cast<double>(std::max<long long>(1, state.iterations()));
}

void BM_Mission3FrameNullDevice(benchmark::State& state) {
    auto device = std::make_unique<engine::render::NullDevice>(glm::ivec2(1280, 720));
    engine::render::NullDevice* null = device.get();
    Mission mission(std::move(device), "Level_03", "Low", kWarmupFrames);
    for (auto _ : state) {
        engine::FrameLoop::Tick(kDt);
        state.PauseTiming();
        null->ClearCalls();  // the counting device's own log is not the game's cost
        state.ResumeTiming();
    }
    Report(state, mission.renderer(), -1);
}
BENCHMARK(BM_Mission3FrameNullDevice)->Unit(benchmark::kMillisecond)->Iterations(600)->Repetitions(3);

void BM_Mission3FrameGL(benchmark::State& state) {
    std::string error;
    auto context = bench_support::HeadlessGlContext(1280, 720, error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        const char* quality = state.range(0) == 0 ? "Low" : "Medium";
        state.SetLabel(state.range(0) == 0 ? "Low (the software rasteriser's default)" : "Medium");
        Mission mission(context->CreateDevice(), "Level_03", quality, kWarmupFrames);
        long long allocations = 0;
        std::uint8_t pixel[4];
        for (auto _ : state) {
            {
                const bench_support::CountedAllocations counted;
                engine::FrameLoop::Tick(kDt);
                context->Present();
                allocations += counted.Count();
            }
            mission.renderer().device().ReadPixels(0, 0, 1, 1, pixel);  // waits for the frame
            benchmark::DoNotOptimize(pixel);
        }
        Report(state, mission.renderer(), allocations);
    }
    context.reset();
}
BENCHMARK(BM_Mission3FrameGL)->Unit(benchmark::kMillisecond)->Iterations(300)->Arg(0)->Arg(1);

// Resident memory over 20 loads of one mission in one process, 60 frames played each time. From the third
// load on the figure should stay flat; the device's live objects by kind tell a leak on the GPU side from
// the heap's own. First argument, how the mission comes again: 0 loaded over the last one on the offscreen
// GL context, as a player retrying it; 1 the same on the counting device, for comparison; 2 a new renderer
// and device on the same GL context each time, as benches and tests do. Second: Low (0) or Ultra (1),
// whose post and shadow passes make targets of their own. Third: mission 3 (0) or 9 (1), the busiest.
double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double HeapInUseMegabytes() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void BM_MissionReloadMemory(benchmark::State& state) {
    constexpr int kLoads = 20;
    constexpr int kFramesPerLoad = 60;
    const int mode = static_cast<int>(state.range(0));
    const bool gl = mode != 1;
    const char* quality = state.range(1) == 0 ? "Low" : "Ultra";
    const char* scene = state.range(2) == 0 ? "Level_03" : "Level_09";
    static const char* const kModes[] = {"reloaded, GL (offscreen)", "reloaded, null device",
                                         "new renderer each load, GL (offscreen)"};
    state.SetLabel(std::string(kModes[mode]) + ", " + quality + ", " + scene);
    std::unique_ptr<engine::render::GraphicsContext> context;
    if (gl) {
        std::string error;
        context = bench_support::HeadlessGlContext(1280, 720, error);
        if (!context) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    auto newDevice = [&]() -> std::unique_ptr<engine::render::GraphicsDevice> {
        if (context) return context->CreateDevice();
        return std::make_unique<engine::render::NullDevice>(glm::ivec2(1280, 720));
    };
    std::vector<double> rss, heap;
    std::vector<engine::render::DeviceObjectCounts> live;
    auto sample = [&](engine::render::Renderer& renderer) {
        rss.push_back(ResidentMegabytes());
        heap.push_back(HeapInUseMegabytes());
        live.push_back(renderer.device().LiveObjects());
    };
    for (auto _ : state) {
        if (mode == 2) {
            for (int load = 0; load < kLoads; ++load) {
                auto mission = std::make_unique<Mission>(newDevice(), scene, quality, kFramesPerLoad);
                sample(mission->renderer());
            }
        } else {
            Mission mission(newDevice(), scene, quality, kFramesPerLoad);
            sample(mission.renderer());
            for (int load = 1; load < kLoads; ++load) {
                (void)engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Single);
                for (int i = 0; i < kFramesPerLoad; ++i) {
                    engine::FrameLoop::Tick(kDt);
                    if (context) context->Present();
                }
                sample(mission.renderer());
            }
        }
    }
    for (std::size_t i = 0; i < rss.size(); ++i) {
        const auto& l = live[i];
        std::printf(
            "load %2zu: resident %7.1f MB, heap in use %7.1f MB, live geometries %d textures %d "
            "targets %d programs %d\n",
            i + 1, rss[i], heap[i], l.geometries, l.textures, l.renderTargets, l.programs);
    }
    state.counters["rss_load3_mb"] = rss[2];
    state.counters["rss_load20_mb"] = rss.back();
    state.counters["rss_growth_from_load3_mb"] = rss.back() - rss[2];
    state.counters["heap_growth_from_load3_mb"] = heap.back() - heap[2];
    state.counters["live_geometries_growth"] = live.back().geometries - live[2].geometries;
    state.counters["live_textures_growth"] = live.back().textures - live[2].textures;
    state.counters["live_programs_growth"] = live.back().programs - live[2].programs;
    state.counters["live_targets_growth"] = live.back().renderTargets - live[2].renderTargets;
    context.reset();
}
BENCHMARK(BM_MissionReloadMemory)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({2, 0, 0});

// Missions 4 to 10 on the counting device, 20 s in with the gun held: helicopters, salvos and the missile in
// the air (mission 6's launch comes at about 18 s), wrecks burning and ragdolls falling; the CPU of a steady
// frame and its heap allocations.
void BM_LaterMissionFrameNullDevice(benchmark::State& state) {
    static const char* const kScenes[] = {"Level_04", "Level_05", "Level_06", "Level_07",
                                          "Level_08", "Level_09", "Level_10"};
    const char* scene = kScenes[state.range(0)];
    state.SetLabel(scene);
    auto device = std::make_unique<engine::render::NullDevice>(glm::ivec2(1280, 720));
    engine::render::NullDevice* null = device.get();
    Mission mission(std::move(device), scene, "Low", 1200);
    long long allocations = 0;
    for (auto _ : state) {
        {
            const bench_support::CountedAllocations counted;
            engine::FrameLoop::Tick(kDt);
            allocations += counted.Count();
        }
        state.PauseTiming();
        null->ClearCalls();
        state.ResumeTiming();
    }
    Report(state, mission.renderer(), allocations);
}
BENCHMARK(BM_LaterMissionFrameNullDevice)->Unit(benchmark::kMillisecond)->Iterations(600)->DenseRange(0, 6);

// The frame the nuclear truck of mission 10 goes off in, every unit of the mission standing: the splash over
// all of them, the burned look, the blast effect spawned, the shake and the sound.
void BM_NuclearDetonationFrame(benchmark::State& state) {
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<engine::render::NullDevice>(glm::ivec2(1280, 720));
        auto mission = std::make_unique<Mission>(std::move(device), "Low", "Level_10", 600);
        game::NuclearTruckDeathSequence* truck = engine::FindFirst<game::NuclearTruckDeathSequence>();
        if (!truck) {
            state.SkipWithError("no nuclear truck in Level_10");
            return;
        }
        state.counters["enemies"] = static_cast<double>(game::EnemyRegistry::All().size());
        state.ResumeTiming();
        {
            const bench_support::CountedAllocations counted;
            truck->OnTimelineSignal("detonate");
            engine::FrameLoop::Tick(kDt);
            allocations += counted.Count();
        }
        state.PauseTiming();
        mission.reset();
        state.ResumeTiming();
    }
    state.counters["allocs_per_detonation"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<long long>(1, state.iterations()));
}
BENCHMARK(BM_NuclearDetonationFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
