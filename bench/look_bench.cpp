// The look's cost on the software renderer at 1280 x 720: a whole showcase frame by quality level, the post
// chain alone, and the ambient-occlusion bake by texture size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/rendering/PostEffects.h"
#include "game/rendering/QualityLevels.h"
#include "game/rendering/WorldAOBaker.h"
#include "game/startup/GameStatics.h"
#include "scenes/devtools/BattlefieldShowcaseScene.h"

namespace {

using namespace engine;
using namespace engine::render;

constexpr double kFrame = 1.0 / 60.0;

struct Gl {
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Renderer> renderer;
    GraphicsDevice* device = nullptr;
};

bool MakeGl(benchmark::State& state, Gl& gl) {
    const auto o = GraphicsContextOptions::Headless(1280, 720);
    auto made = GraphicsContext::Create(o);
    if (!made) {
        state.SkipWithError(made.ErrorMessage().c_str());
        return false;
    }
    gl.context = std::move(made).Value();
    auto device = gl.context->CreateDevice();
    gl.device = device.get();
    gl.renderer = std::make_unique<Renderer>(std::move(device));
    return true;
}

void Teardown(Gl& gl) {
    FrameLoop::Shutdown();
    FrameLoop::ClearHooks();
    QualitySettings::Reset();
    RenderTexture::AllowMultisampleOnSoftwareRasteriser(false);
    gl.renderer.reset();
    gl.context.reset();
}

// A whole showcase frame (simulation, shadows, drawing, post effects) at the quality level of the first
// argument, waited for by reading a pixel back. A fixed count of frames: the battle on screen changes from
// frame to frame, so every level times the same stretch of it. The second takes parts away to show what each
// costs: 1 no post effects, 2 no shadows, 4 no anti-aliasing, 8 two samples, 16 multisampling on the software
// rasteriser.
void BM_ShowcaseFrameAtQuality(benchmark::State& state) {
    Gl gl;
    if (!MakeGl(state, gl)) return;
    gl.renderer->Install();
    FrameLoop::Shutdown();
    game::RegisterGameStaticResets();
    StaticResetHooks::RunAll();
    Screen::SetSize(1280, 720);
    game::InstallQualityLevels();
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    if (state.range(1) & 1) GraphicsSettings::ActivePipeline()->postProcessing = false;
    if (state.range(1) & 2) GraphicsSettings::ActivePipeline()->shadowDistance = 0.f;
    if (state.range(1) & 4) GraphicsSettings::ActivePipeline()->msaaSamples = 1;
    if (state.range(1) & 8) GraphicsSettings::ActivePipeline()->msaaSamples = 2;
    // The camera's target multisampled even here, where a software rasteriser takes the post pass instead.
    RenderTexture::AllowMultisampleOnSoftwareRasteriser((state.range(1) & 16) != 0);
    SceneManager::RegisterScene("DevBattlefieldShowcase", 102, scenes::BuildBattlefieldShowcase);
    (void)SceneManager::LoadSceneAsync("DevBattlefieldShowcase");
    for (int i = 0; i < 30; ++i) FrameLoop::Tick(kFrame);
    std::uint8_t pixel[4];
    for (auto _ : state) {
        FrameLoop::Tick(kFrame);
        gl.device->ReadPixels(0, 0, 1, 1, pixel);
        benchmark::DoNotOptimize(pixel);
    }
    state.SetLabel(QualitySettings::names()[static_cast<std::size_t>(state.range(0))]);
    state.counters["draw_calls"] = gl.renderer->lastFrameStats().drawCalls;
    state.counters["shadow_casters"] = gl.renderer->lastFrameStats().shadowCasters;
    Teardown(gl);
}
BENCHMARK(BM_ShowcaseFrameAtQuality)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Args({5, 2})
    ->Args({5, 4})
    ->Args({5, 5})
    ->Args({5, 7})
    ->Args({5, 16})
    ->Args({5, 24})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// Bloom, chromatic aberration and vignette on a 1280 x 720 camera target, nothing else; the first argument
// is the blur's iterations, the second 1 with the edge smoothing the highest levels add on a software
// rasteriser.
void BM_PostChain(benchmark::State& state) {
    Gl gl;
    if (!MakeGl(state, gl)) return;
    auto pipeline = std::make_shared<PipelineSettings>();
    pipeline->msaaSamples = state.range(1) != 0 ? 4 : 1;
    QualitySettings::SetRenderPipeline(pipeline);
    GameObject& go = GameObject::Create("Camera");
    Camera& camera = go.AddComponent<Camera>();
    auto target = std::make_shared<RenderTexture>(1280, 720, 24);
    target->Create();
    CameraFrame frame;
    frame.camera = &camera;
    frame.colorTarget = target;
    frame.targetDescriptor = target->descriptor();
    game::MobileBloomFeature bloom;
    bloom.settings.blurIterations = static_cast<int>(state.range(0));
    bloom.Create();
    game::PostFxFeature post;
    post.Create();
    bloom.pass()->OnCameraSetup(frame);
    post.pass()->OnCameraSetup(frame);
    std::uint8_t pixel[4];
    for (auto _ : state) {
        bloom.pass()->Execute(frame);
        post.pass()->Execute(frame);
        RenderTexture::CollectTemporaries();
        const auto p = gl.renderer->ReadPixels(*target, 0, 0, 1, 1);
        pixel[0] = p[0];
        benchmark::DoNotOptimize(pixel);
    }
    bloom.Dispose();
    post.Dispose();
    FrameLoop::Shutdown();
    Teardown(gl);
}
BENCHMARK(BM_PostChain)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// One ambient-occlusion bake of the showcase (capture, blur, publish) at the texture side of the argument.
void BM_AOBake(benchmark::State& state) {
    Gl gl;
    if (!MakeGl(state, gl)) return;
    gl.renderer->Install();
    FrameLoop::Shutdown();
    game::RegisterGameStaticResets();
    StaticResetHooks::RunAll();
    Screen::SetSize(1280, 720);
    SceneManager::RegisterScene("DevBattlefieldShowcase", 102, scenes::BuildBattlefieldShowcase);
    (void)SceneManager::LoadSceneAsync("DevBattlefieldShowcase");
    for (int i = 0; i < 3; ++i) FrameLoop::Tick(kFrame);
    game::WorldAOBaker* baker = FindFirst<game::WorldAOBaker>();
    if (!baker) {
        state.SkipWithError("the showcase has no ambient-occlusion baker");
        Teardown(gl);
        return;
    }
    baker->textureResolution = static_cast<game::AOResolution>(state.range(0));
    std::uint8_t pixel[4];
    for (auto _ : state) {
        baker->BakeAO();
        const auto p = gl.renderer->ReadPixels(*baker->bakedAOTexture, 0, 0, 1, 1);
        pixel[0] = p[0];
        benchmark::DoNotOptimize(pixel);
    }
    state.counters["renderers"] = baker->lastCapturedCount();
    Teardown(gl);
}
BENCHMARK(BM_AOBake)->Arg(256)->Arg(512)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
