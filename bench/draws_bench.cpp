// Device draws of every mission at the lowest and the highest quality level, counted where they reach the
// device (every DrawIndexed of the counting device: shadow map, world, sky, post passes, interface): the
// median of 300 frames 30 s in, the gun held, and how many of them change the program. Beside it where they
// go: the shadow map, the 2D overlay, and the world's renderers seen this frame by kind with their sub-meshes
// (what the world pass draws of them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchMission.h"
#include "engine/anim/ParticleSystemRenderer.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/sound/AudioSystem.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/UiSystem.h"
#include "game/rendering/QualityLevels.h"
#include "game/startup/GameServices.h"
#include "game/startup/GameStatics.h"
#include "scenes/SceneRegistry.h"

namespace {

constexpr double kDt = bench_support::kFrameDt;
constexpr int kWarmupFrames = 1800;  // 30 s: the later waves are in
constexpr int kCountedFrames = 300;

const char* const kScenes[] = {"Level_01", "Level_02", "Level_03", "Level_04", "Level_05",
                               "Level_06", "Level_07", "Level_08", "Level_09", "Level_10"};
const char* const kQualities[] = {"Very Low", "Ultra"};

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The world's renderers drawn this frame by kind, each with its sub-meshes (one draw each in the world pass).
struct WorldShare {
    double meshes = 0, meshDraws = 0, particles = 0, trails = 0, lines = 0;
};

WorldShare Share() {
    using namespace engine::render;
    WorldShare s;
    for (RendererComponent* r : RendererComponent::Enabled()) {
        if (!r->IsActiveAndEnabled() || !r->isVisible()) continue;
        const double subs = static_cast<double>(std::max<std::size_t>(1, r->sharedMaterials.size()));
        if (dynamic_cast<MeshRenderer*>(r)) {
            s.meshes += 1;
            s.meshDraws += subs;
        } else if (dynamic_cast<engine::ParticleSystemRenderer*>(r)) {
            s.particles += subs;
        } else if (dynamic_cast<TrailRenderer*>(r)) {
            s.trails += subs;
        } else if (dynamic_cast<LineRenderer*>(r)) {
            s.lines += subs;
        }
    }
    return s;
}

using bench_support::Mission;

void BM_MissionDraws(benchmark::State& state) {
    const char* scene = kScenes[state.range(0)];
    const char* quality = kQualities[state.range(1)];
    state.SetLabel(std::string(scene) + " at " + quality);
    auto device = std::make_unique<engine::render::NullDevice>(glm::ivec2(1280, 720));
    engine::render::NullDevice* null = device.get();
    Mission mission(std::move(device), scene, quality, kWarmupFrames);
    engine::render::Renderer* renderer = &mission.renderer();

    std::vector<double> draws, switches, shadow, overlay, meshes, meshDraws, particles, trails, lines;
    for (auto _ : state) {
        for (int i = 0; i < kCountedFrames; ++i) {
            null->ClearCalls();
            engine::FrameLoop::Tick(kDt);
            // A program switch: a draw whose program is not the one of the draw before it.
            double n = 0, switched = 0;
            std::uint32_t program = 0, drawnWith = 0;
            for (const auto& call : null->calls()) {
                if (call.op == "UseProgram") program = call.a;
                if (call.op != "DrawIndexed") continue;
                n += 1;
                switched += program != drawnWith;
                drawnWith = program;
            }
            draws.push_back(n);
            switches.push_back(switched);
            const engine::render::FrameStats& stats = renderer->lastFrameStats();
            shadow.push_back(stats.shadowCasters);
            overlay.push_back(stats.overlayDrawCalls);
            const WorldShare s = Share();
            meshes.push_back(s.meshes);
            meshDraws.push_back(s.meshDraws);
            particles.push_back(s.particles);
            trails.push_back(s.trails);
            lines.push_back(s.lines);
        }
    }
    state.counters["device_draws"] = Median(draws);
    state.counters["max_draws"] = *std::max_element(draws.begin(), draws.end());
    state.counters["program_switches"] = Median(switches);
    state.counters["shadow"] = Median(shadow);
    state.counters["overlay"] = Median(overlay);
    state.counters["mesh_renderers"] = Median(meshes);
    state.counters["mesh_draws"] = Median(meshDraws);
    state.counters["particles"] = Median(particles);
    state.counters["trails"] = Median(trails);
    state.counters["lines"] = Median(lines);
}
BENCHMARK(BM_MissionDraws)->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {0, 1}})->Iterations(1);

// The cost of quality: mission 9 (the most draws) rendered at 1280 x 720 on the offscreen GL context, 15 s
// in, at the lowest and the highest level, each frame waited for by reading a pixel back. Run with
// LP_NUM_THREADS=0 to time the software rasteriser on one thread.
void BM_Level09FrameGL(benchmark::State& state) {
    std::string error;
    auto context = bench_support::HeadlessGlContext(1280, 720, error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        const char* quality = kQualities[state.range(0)];
        state.SetLabel(quality);
        Mission mission(context->CreateDevice(), "Level_09", quality, 900);
        std::uint8_t pixel[4];
        for (auto _ : state) {
            engine::FrameLoop::Tick(kDt);
            context->Present();
            mission.renderer().device().ReadPixels(0, 0, 1, 1, pixel);
            benchmark::DoNotOptimize(pixel);
        }
        state.counters["draw_calls"] = mission.renderer().lastFrameStats().drawCalls;
    }
    context.reset();
}
BENCHMARK(BM_Level09FrameGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
