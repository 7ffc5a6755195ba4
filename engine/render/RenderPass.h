#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"

namespace engine::render {

class Camera;
class RenderPass;

// Points in a camera's frame where custom work runs; the values order them.
enum class RenderPassEvent : int {
    BeforeRendering = 0,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    BeforeRenderingSkybox = 350,
    AfterRenderingSkybox = 400,
    BeforeRenderingTransparents = 450,
    AfterRenderingTransparents = 500,
    BeforeRenderingPostProcessing = 550,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

// What a pass sees of the camera being rendered. The colour target is a texture (never the window) whenever
// a pass is enqueued, so passes can read and write it.
struct CameraFrame {
    Camera* camera = nullptr;
    std::shared_ptr<RenderTexture> colorTarget;
    RenderTextureDescriptor targetDescriptor;
    // The colour reaches the window through one last full-screen copy, which a pass at the end of the chain
    // may take over (Renderer::TakeOverWindowResolve) instead of drawing the picture twice.
    bool resolvesToWindow = false;
};

// The passes enqueued for the camera being rendered.
class PassQueue {
public:
    void EnqueuePass(RenderPass* pass) {
        if (pass) _passes.push_back(pass);
    }
    const std::vector<RenderPass*>& passes() const { return _passes; }
    void Clear() { _passes.clear(); }

private:
    std::vector<RenderPass*> _passes;
};

// A unit of custom rendering at an event of a camera's frame; it works through command buffers.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    RenderPassEvent renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
    virtual void OnCameraSetup(const CameraFrame& frame) { (void)frame; }
    virtual void Execute(const CameraFrame& frame) = 0;
};

// A pipeline extension listed by the pipeline settings: created when the pipeline becomes active, asked for
// its passes for every rendered camera, disposed when the pipeline is replaced.
class RendererFeature {
public:
    virtual ~RendererFeature() = default;
    std::string name;
    bool isActive = true;
    virtual void Create() = 0;
    virtual void AddRenderPasses(PassQueue& queue, const CameraFrame& frame) = 0;
    virtual void Dispose() {}
};

}  // namespace engine::render
