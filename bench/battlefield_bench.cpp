#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/input/Screen.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "game/startup/GameStatics.h"
#include "scenes/devtools/BattlefieldShowcaseScene.h"

namespace {

using namespace engine;
using namespace engine::render;

constexpr double kFrame = 1.0 / 60.0;

// Loads the battlefield showcase and runs it to its blast (0.2 s in) with `renderer` drawing every frame.
void LoadShowcase() {
    FrameLoop::Shutdown();
    game::RegisterGameStaticResets();
    StaticResetHooks::RunAll();
    Screen::SetSize(1280, 720);
    SceneManager::RegisterScene("DevBattlefieldShowcase", 102, scenes::BuildBattlefieldShowcase);
    (void)SceneManager::LoadSceneAsync("DevBattlefieldShowcase");
    for (int i = 0; i < 30; ++i) FrameLoop::Tick(kFrame);
}

void Report(benchmark::State& state, const Renderer& renderer) {
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
    state.counters["renderers_drawn"] = renderer.lastFrameStats().renderersDrawn;
}

// A whole frame of the showcase at 1280 x 720 on the offscreen GL context (llvmpipe here), simulation and
// drawing, waited for by reading a pixel back.
void BM_BattlefieldFrameGL(benchmark::State& state) {
    const auto o = GraphicsContextOptions::Headless(1280, 720);
    auto made = GraphicsContext::Create(o);
    if (!made) {
        state.SkipWithError(made.ErrorMessage().c_str());
        return;
    }
    auto context = std::move(made).Value();
    auto device = context->CreateDevice();
    GraphicsDevice* gl = device.get();
    auto renderer = std::make_unique<Renderer>(std::move(device));
    renderer->Install();
    LoadShowcase();
    std::uint8_t pixel[4];
    for (auto _ : state) {
        FrameLoop::Tick(kFrame);
        gl->ReadPixels(0, 0, 1, 1, pixel);
        benchmark::DoNotOptimize(pixel);
    }
    Report(state, *renderer);
    FrameLoop::Shutdown();
    FrameLoop::ClearHooks();
    renderer.reset();
    context.reset();
}
BENCHMARK(BM_BattlefieldFrameGL)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame's CPU side: culling, sorting and submitting to a device that only counts.
void BM_BattlefieldFrameNullDevice(benchmark::State& state) {
    auto renderer = std::make_unique<Renderer>(std::make_unique<NullDevice>(glm::ivec2(1280, 720)));
    renderer->Install();
    LoadShowcase();
    for (auto _ : state) FrameLoop::Tick(kFrame);
    Report(state, *renderer);
    FrameLoop::Shutdown();
    FrameLoop::ClearHooks();
    renderer.reset();
}
BENCHMARK(BM_BattlefieldFrameNullDevice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
