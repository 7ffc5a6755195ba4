#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Draw2D.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderPass.h"
#include "engine/render/ShaderTypes.h"

namespace engine::render {

class Camera;
class Material;
class Mesh;
struct PipelineSettings;

struct FrameStats {
    int drawCalls = 0;  // every device draw of the frame: shadow map, world, sky, blits, overlay
    int renderersDrawn = 0;
    int renderersCulled = 0;
    int camerasRendered = 0;
    int overlayDrawCalls = 0;
    int shadowCasters = 0;  // draws into the sun's shadow map (counted in drawCalls too)
};

// The sun's shadow camera for a view: an orthographic box around the sphere that holds the view frustum up
// to the shadow distance, its centre snapped to whole shadow-map texels.
struct ShadowFit {
    bool valid = false;
    Mat4 view{1.f}, projection{1.f};
    float radius = 0.f;      // half side of the box, metres
    float depth = 0.f;       // near to far, metres
    float texelWorld = 0.f;  // metres per shadow-map texel
};
ShadowFit FitShadowToView(const Mat4& cameraView, const Mat4& cameraProjection, float nearPlane,
                          float farPlane, float shadowDistance, const Vec3& lightDirection, int resolution);

// The forward renderer. Each frame (the FrameLoop Render hook) every enabled camera renders by depth: clear,
// opaque renderers front to back, the sky, transparent ones back to front, with passes and camera command
// buffers at their events; then the 2D overlays submitted this frame, by sort order.
class Renderer {
public:
    explicit Renderer(std::unique_ptr<GraphicsDevice> device);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static Renderer* Instance();
    GraphicsDevice& device() { return *_device; }

    // Plugs RenderFrame into FrameLoop::Hook::Render (removed again on destruction).
    void Install(int slot = 0);
    void RenderFrame();

    // Writes the window's pixels as PNG after the next rendered frame.
    void RequestScreenshot(std::filesystem::path path);
    bool SaveScreenshot(const std::filesystem::path& path);  // now, from what the window holds
    // RGBA8 rows bottom-up, from the window (or a render texture).
    std::vector<std::uint8_t> ReadPixels(int x, int y, int w, int h);
    std::vector<std::uint8_t> ReadPixels(RenderTexture& texture, int x, int y, int w, int h);

    const FrameStats& lastFrameStats() const { return _lastStats; }
    const FrameStats& currentStats() const { return _stats; }

    // Immediate work for command buffers and passes.
    void Execute(const CommandBuffer& buffer);
    void Blit(const ShaderTexture& source, const RenderTargetIdentifier& dest, Material* material, int pass);
    // For the camera being rendered, when its frame resolvesToWindow: the last copy onto the window draws
    // with this material's pass (its _MainTex set to the camera's colour) in place of a plain copy.
    void TakeOverWindowResolve(std::shared_ptr<Material> material, int pass);

    // The sun's depth map of the last camera that drew shadows (null while shadows are off).
    const std::shared_ptr<RenderTexture>& shadowMap() const { return _shadowMap; }

private:
    struct DrawItem;
    struct Target {
        std::uint32_t handle = 0;
        int width = 0, height = 0;
        std::shared_ptr<RenderTexture> texture;
    };

    void EnsurePipeline();
    void SetFrameGlobals();
    void SetCameraGlobals(const Mat4& view, const Mat4& projection, const Vec3& cameraPos);
    // One camera's frame, by job.
    struct CameraView;
    void RenderCamera(Camera& camera);
    void CollectCameraEvents(Camera& camera, CameraFrame& frame);
    CameraView SetUpCameraTarget(Camera& camera, CameraFrame& frame);
    void BindCamera(Camera& camera, const CameraView& view);
    void ClearCamera(const Camera& camera, const CameraView& view);
    void RunEventsUpTo(RenderPassEvent limit, Camera& camera, const CameraFrame& frame,
                       const CameraView& view);
    void CullAndSort(Camera& camera, const CameraView& view);
    void DrawItems(const std::vector<DrawItem>& items);
    void ResolveToWindow(const CameraView& view);
    void DrawSky(Camera& camera);
    void RenderShadows(Camera& camera, const Mat4& cameraView, const Mat4& cameraProjection);
    void DrawOverlays();
    // kind: 0 world geometry, 1 a full-screen blit (no depth, no culling), 2 the sky (no culling), 3 a shadow
    // caster (opaque depth writes whatever the material blends)
    bool DrawMesh(Mesh& mesh, int submesh, Material& material, int pass, const Mat4& model, int kind = 0);
    bool DrawRange(Mesh& mesh, const SubMesh& range, Material& material, int pass, const Mat4& model,
                   int kind);
    void ApplyUniforms(const void* variant, const Material& material, const Mat4& model);
    std::uint32_t DeviceTextureOf(const ShaderTexture& t);
    Target ResolveTarget(const RenderTargetIdentifier& id);
    void BindTarget(const Target& t);
    ShaderTexture ResolveTexture(const RenderTargetIdentifier& id);
    void ReleaseFrameTemporaries();

    std::unique_ptr<GraphicsDevice> _device;
    bool _installed = false;
    int _slot = 0;
    FrameStats _stats, _lastStats;
    std::optional<std::filesystem::path> _screenshot;

    std::shared_ptr<Mesh> _fullscreen;
    std::shared_ptr<Material> _copyMaterial;
    std::shared_ptr<Material> _resolveMaterial;  // this camera's, from TakeOverWindowResolve
    int _resolvePass = 0;
    std::shared_ptr<Material> _overlayMaterial;
    std::uint32_t _overlayGeometry = 0;

    std::shared_ptr<PipelineSettings> _activePipeline;
    std::vector<std::pair<int, std::shared_ptr<RenderTexture>>> _namedTemporaries;
    Target _currentTarget;
    Target _cameraTarget;
    Mat4 _view{1.f}, _projection{1.f};
    Vec3 _cameraPos{0.f};

    // Per-frame lists, kept with their capacity so a steady frame allocates nothing.
    std::vector<Camera*> _cameras;
    PassQueue _passQueue;
    std::vector<std::pair<int, RenderPass*>> _passes;
    std::vector<std::pair<int, CommandBuffer*>> _buffers;
    std::size_t _nextPass = 0, _nextBuffer = 0;
    std::vector<DrawItem> _opaque, _transparent;
    struct ShadowCaster {
        Mesh* mesh;
        SubMesh range;  // adjacent sub-meshes cast by the depth-only program in one draw
        Material* material;
        int pass;
        Mat4 model;
    };
    std::vector<ShadowCaster> _casters;
    std::shared_ptr<RenderTexture> _shadowMap;
    std::shared_ptr<Material> _depthCaster;  // stands in for opaque materials' own caster passes
    bool _shadowFormatWarned = false;
    std::vector<const DrawList2D*> _overlayOrder;
};

}  // namespace engine::render
