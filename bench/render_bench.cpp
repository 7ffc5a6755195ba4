#include <benchmark/benchmark.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;
using namespace engine::render;

// A grid of N lit boxes in front of a camera, a third of them with their own material instance.
void BuildScene(int n) {
    GameObject& cam = GameObject::Create("Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().farClipPlane = 2000.f;
    cam.transform().SetPosition(Vec3(0.f, 20.f, -40.f));
    cam.transform().LookAt(Vec3(0.f, 0.f, 60.f));
    GameObject& sun = GameObject::Create("Sun");
    sun.AddComponent<Light>();
    sun.transform().SetEulerAngles(Vec3(50.f, 30.f, 0.f));
    const PrimitiveType shapes[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder};
    const int side = 32;
    for (int i = 0; i < n; ++i) {
        GameObject& go = Model::CreatePrimitive(shapes[i % 3]);
        go.transform().SetPosition(
            Vec3(static_cast<float>(i % side - side / 2) * 3.f, 0.f, static_cast<float>(i / side) * 3.f));
        if (i % 3 == 0) go.GetComponent<MeshRenderer>()->material()->SetColor(Vec4(1.f, 0.5f, 0.2f, 1.f));
    }
}

void RunFrames(benchmark::State& state, Renderer& renderer) {
    for (auto _ : state) renderer.RenderFrame();
    state.counters["draw_calls"] = renderer.lastFrameStats().drawCalls;
    state.counters["renderers_drawn"] = renderer.lastFrameStats().renderersDrawn;
}

// CPU cost of culling, sorting and submitting a frame, with a device that records instead of drawing.
void BM_RenderFrameNullDevice(benchmark::State& state) {
    auto renderer = std::make_unique<Renderer>(std::make_unique<NullDevice>(glm::ivec2(1280, 720)));
    BuildScene(static_cast<int>(state.range(0)));
    RunFrames(state, *renderer);
    FrameLoop::Shutdown();
    renderer.reset();
}
BENCHMARK(BM_RenderFrameNullDevice)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same frame through GL on the offscreen context (llvmpipe here: the GPU part is software).
void BM_RenderFrameGL(benchmark::State& state) {
    const auto o = GraphicsContextOptions::Headless(1280, 720);
    auto ctx = GraphicsContext::Create(o);
    if (!ctx) {
        state.SkipWithError(ctx.ErrorMessage().c_str());
        return;
    }
    auto context = std::move(ctx).Value();
    auto renderer = std::make_unique<Renderer>(context->CreateDevice());
    BuildScene(static_cast<int>(state.range(0)));
    RunFrames(state, *renderer);
    FrameLoop::Shutdown();
    renderer.reset();
}
BENCHMARK(BM_RenderFrameGL)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
