/*
 * Draws a whole frame: the active cameras in depth order, then the overlay lists, then a requested
 * screenshot. RenderFrame drives it, and each camera goes through event collection, target setup,
 * shadows, clear, opaque meshes, sky and transparent meshes, with passes and command buffers run
 * between those stages. Meshes go through DrawRange, which picks a shader variant, sets the render
 * state and fills the uniforms before the indexed draw. The members for the current target, the
 * camera's target and its matrices carry state between the steps, so the order of calls matters.
 * The device is also published through statics for the rest of the render layer.
 */
#include "engine/render/Renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/StableInsertionSort.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"
#include "engine/render/Texture.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/AtomicFile.h"
#include "engine/time/Time.h"

namespace engine::render {

namespace {

Renderer* gInstance = nullptr;
GraphicsDevice* gDevice = nullptr;
// Counts changes of device, so that something which remembers the generation it was made in can
// tell that the device has changed since. Counting starts at 1, which leaves 0 free to mean "made
// for no device yet".
std::uint64_t gGeneration = 1;

// The two object matrices are not looked up like other properties: ApplyUniforms recognises their
// ids and fills them from the matrix of the draw.
const PropertyId kObjectToWorld("_ObjectToWorld");
const PropertyId kObjectToWorldNormal("_ObjectToWorldNormal");
const PropertyId kMainTex("_MainTex");
const PropertyId kAlphaOnly("_AlphaOnly");
const PropertyId kOverlayMatrix("_OverlayMatrix");
// Globals set every frame, interned once.
const PropertyId kTime("_Time");
const PropertyId kColorBottom("_ColorBottom");
const PropertyId kColorHorizon("_ColorHorizon");
const PropertyId kColorZenith("_ColorZenith");
const PropertyId kMainLightDirection("_MainLightDirection");
const PropertyId kMainLightColor("_MainLightColor");
const PropertyId kAmbientSky("_AmbientSky");
const PropertyId kAmbientGround("_AmbientGround");
const PropertyId kFogColor("_FogColor");
const PropertyId kFogParams("_FogParams");
const PropertyId kMatrixV("_MatrixV");
const PropertyId kMatrixP("_MatrixP");
const PropertyId kMatrixVP("_MatrixVP");
const PropertyId kMatrixInvVP("_MatrixInvVP");
const PropertyId kWorldSpaceCameraPos("_WorldSpaceCameraPos");
const PropertyId kScreenParams("_ScreenParams");

void Log(LogLevel level, const std::string& msg) { LogTo(level, "render", msg); }

using Planes = std::array<Vec4, 6>;

// A point is inside the view when -w <= x <= w in clip space, and likewise for y and z. With x
// being row 0 times the point and w row 3, each pair of limits becomes the planes row 3 + row n
// and row 3 - row n. Their normals point inwards, so a point inside gives a value of zero or more
// on all six.
Planes FrustumPlanes(const Mat4& vp) {
    const Mat4 m = glm::transpose(vp);  // rows of vp as columns
    Planes p = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (Vec4& plane : p) {
        // Dividing by the length of the normal turns the fourth component into a distance in world
        // units. A degenerate plane with a zero normal is left as it is instead of being divided
        // by zero.
        const float len = glm::length(Vec3(plane));
        if (len > 0.f) plane /= len;
    }
    return p;
}

// Tests a box against one plane at a time; r is how far the box reaches along the plane's normal.
// With extents (1, 2, 3) and the normal (0, 1, 0), r is 2: a centre 2.5 behind the plane is out,
// one 1.5 behind it is kept. A box near a corner of the view can pass all six planes while being
// outside, which costs a draw but never drops a visible mesh.
bool Visible(const Planes& planes, const Bounds& b) {
    for (const Vec4& p : planes) {
        const Vec3 n(p);
        const float r =
            b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
        if (glm::dot(n, b.center) + p.w < -r) return false;
    }
    return true;
}

}  // namespace

// The device the rest of the render layer reaches through static calls.
GraphicsDevice* GraphicsDevice::Current() { return gDevice; }

// Looks for the name anywhere in the string, so version details around it do not matter. The match
// is case-sensitive.
bool IsSoftwareRasteriserName(std::string_view renderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast"}) {
        if (renderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}
std::uint64_t GraphicsDevice::Generation() { return gGeneration; }
// The generation goes up on each call, also when the device is set to null, so whatever is tied to
// the earlier generation counts as stale.
void GraphicsDevice::SetCurrent(GraphicsDevice* device) {
    gDevice = device;
    ++gGeneration;
}

// One sub-mesh to draw for the current camera. The pointers are borrowed and the lists are
// refilled for each camera, so an item must not be kept beyond that.
struct Renderer::DrawItem {
    RendererComponent* renderer;
    Mesh* mesh;
    int submesh;
    Material* material;
    Mat4 model;
    float distance;
    int queue;
    int order;  // the tie-break: renderers in enabling order
};

// Where the camera being rendered draws: its target, the viewport on it, and its matrices.
struct Renderer::CameraView {
    Target target;
    std::shared_ptr<RenderTexture> intermediate;  // when the camera renders through a texture
    bool toWindow = false;                        // straight onto the window, scissored to its rectangle
    Vec4 pixelRect{0.f};
    int width = 1, height = 1;  // the camera's rectangle in window pixels
    // The viewport inside the target. It equals the camera's rectangle, except with an
    // intermediate texture, where it starts at 0, 0 and has the scaled size.
    int x = 0, y = 0, viewW = 1, viewH = 1;
    Mat4 viewMatrix{1.f}, projection{1.f};
};

// Takes ownership of the device and publishes it before the mesh and the materials are made, so
// that anything they reach through GraphicsDevice::Current finds it.
Renderer::Renderer(std::unique_ptr<GraphicsDevice> device) : _device(std::move(device)) {
    ENGINE_ASSERT(_device != nullptr, "Renderer needs a device");
    if (gInstance) Log(LogLevel::Warning, "Renderer: a second renderer replaces the first");
    gInstance = this;
    GraphicsDevice::SetCurrent(_device.get());

    _fullscreen = std::make_shared<Mesh>();
    _fullscreen->name = "Fullscreen";
    // A single triangle that covers the whole clip square: its corners at 3 lie outside and are
    // cut off. The texture coordinates run to 2 for the same reason, so the visible corner (1, 1),
    // halfway along the long edge, gets exactly (1, 1).
    _fullscreen->vertices = {{-1.f, -1.f, 0.f}, {3.f, -1.f, 0.f}, {-1.f, 3.f, 0.f}};
    _fullscreen->uv = {{0.f, 0.f}, {2.f, 0.f}, {0.f, 2.f}};
    _fullscreen->indices = {0, 1, 2};
    _fullscreen->MarkChanged();
    _copyMaterial = Material::Create("Hidden/Blit", "Blit");
    _overlayMaterial = Material::Create("Hidden/Overlay2D", "Overlay");
    Log(LogLevel::Info, "Renderer: " + _device->Description());
}

// The hook goes first because it captures this object. Features and textures are let go in the
// body, while the device still exists; the device member itself is destroyed after the body has
// run.
Renderer::~Renderer() {
    if (_installed) FrameLoop::SetHook(FrameLoop::Hook::Render, _slot, nullptr);
    if (_activePipeline) {
        for (auto& f : _activePipeline->rendererFeatures) {
            if (f) f->Dispose();
        }
    }
    ReleaseFrameTemporaries();
    _shadowMap.reset();
    RenderTexture::ResetPool();
    if (_overlayGeometry) _device->DestroyGeometry(_overlayGeometry);
    _fullscreen.reset();
    _copyMaterial.reset();
    _overlayMaterial.reset();
    // A renderer that has been replaced must not unpublish the device of its successor.
    if (gInstance == this) {
        gInstance = nullptr;
        GraphicsDevice::SetCurrent(nullptr);
    }
}

Renderer* Renderer::Instance() { return gInstance; }

// The hook keeps a raw pointer to this renderer; the destructor clears the same slot, which is why
// the slot number is remembered.
void Renderer::Install(int slot) {
    _slot = slot;
    _installed = true;
    FrameLoop::SetHook(FrameLoop::Hook::Render, slot, [this] { RenderFrame(); });
}

// Only stores the path. The picture is taken at the end of the next RenderFrame, and a second
// request before then replaces the first.
void Renderer::RequestScreenshot(std::filesystem::path path) { _screenshot = std::move(path); }

// Compares the settings by identity, not by content. A renderScale changed inside the active
// object takes effect on the next camera without touching the features, while another object
// disposes the old features before it creates the new ones.
void Renderer::EnsurePipeline() {
    auto pipeline = GraphicsSettings::ActivePipeline();
    if (pipeline == _activePipeline) return;
    if (_activePipeline) {
        for (auto& f : _activePipeline->rendererFeatures) {
            if (f) f->Dispose();
        }
    }
    _activePipeline = pipeline;
    for (auto& f : _activePipeline->rendererFeatures) {
        if (f) f->Create();
    }
}

void Renderer::SetFrameGlobals() {
    const auto t = static_cast<float>(Time::GameTime());
    // Four speeds of the same clock: at 10 seconds the vector is (0.5, 10, 20, 30).
    Shader::SetGlobalVector(kTime, Vec4(t / 20.f, t, t * 2.f, t * 3.f));
    // Defaults of the sky gradient until the atmosphere sets its own.
    if (!Shader::FindGlobal(kColorHorizon)) {
        Shader::SetGlobalColor(kColorBottom, Vec4(0.3f, 0.4f, 0.6f, 1.f));
        Shader::SetGlobalColor(kColorHorizon, Vec4(0.6f, 0.7f, 0.9f, 1.f));
        Shader::SetGlobalColor(kColorZenith, Vec4(0.1f, 0.2f, 0.5f, 1.f));
    }
    if (Light* sun = Light::Main()) {
        // The direction is negated, so shaders get the vector pointing against the sun's
        // direction; w is 0 as it is not a position.
        Shader::SetGlobalVector(kMainLightDirection, Vec4(-glm::normalize(sun->Direction()), 0.f));
        Shader::SetGlobalVector(kMainLightColor, Vec4(sun->FinalColor(), 1.f));
    } else {
        // Without a sun the direction is still a unit vector, and the black colour removes its
        // contribution.
        Shader::SetGlobalVector(kMainLightDirection, Vec4(0.f, 1.f, 0.f, 0.f));
        Shader::SetGlobalVector(kMainLightColor, Vec4(0.f));
    }
    Vec4 sky, ground;
    if (RenderSettings::ambientMode == AmbientMode::Flat) {
        sky = ground = RenderSettings::ambientLight;
    } else {
        sky = RenderSettings::ambientSkyColor();
        ground = RenderSettings::ambientGroundColor();
    }
    Shader::SetGlobalVector(kAmbientSky, sky * RenderSettings::ambientIntensity);
    Shader::SetGlobalVector(kAmbientGround, ground * RenderSettings::ambientIntensity);
    Shader::SetGlobalVector(kFogColor, RenderSettings::fogColor);
    // Packs the fog into one vector as start, end and an on/off flag: the default settings give
    // (0, 300, 0, 0).
    Shader::SetGlobalVector(kFogParams, Vec4(RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                                             RenderSettings::fog ? 1.f : 0.f, 0.f));
}

// Publishes the matrices to the shaders and remembers them, because Execute starts from the
// remembered ones. The inverse takes clip space back to world space.
void Renderer::SetCameraGlobals(const Mat4& view, const Mat4& projection, const Vec3& cameraPos) {
    _view = view;
    _projection = projection;
    _cameraPos = cameraPos;
    const Mat4 vp = projection * view;
    Shader::SetGlobalMatrix(kMatrixV, view);
    Shader::SetGlobalMatrix(kMatrixP, projection);
    Shader::SetGlobalMatrix(kMatrixVP, vp);
    Shader::SetGlobalMatrix(kMatrixInvVP, glm::inverse(vp));
    Shader::SetGlobalVector(kWorldSpaceCameraPos, Vec4(cameraPos, 1.f));
}

void Renderer::RenderFrame() {
    _stats = FrameStats{};
    const glm::ivec2 size = _device->BackbufferSize();
    // When the device reports no size, the last known screen size stays in use.
    if (size.x > 0 && size.y > 0) Screen::SetSize(size.x, size.y);
    // Must come before any camera, since collecting events and setting up targets read the active
    // pipeline without a null check.
    EnsurePipeline();
    SetFrameGlobals();

    _device->BindRenderTarget(0);
    // A clear is limited by the scissor, so it is switched off first. This clear covers the whole
    // window, and parts that no camera draws stay black.
    _device->SetScissor(false, 0, 0, 0, 0);
    _device->SetViewport(0, 0, Screen::width(), Screen::height());
    _device->Clear(true, Vec4(0.f, 0.f, 0.f, 1.f), true, 1.f);

    // Copied into a list of its own, so that sorting leaves the shared camera list in its order.
    _cameras.clear();
    for (Camera* c : Camera::allCameras()) {
        if (c->IsActiveAndEnabled()) _cameras.push_back(c);
    }
    // Lower depth draws first and higher depth lands on top. The sort is stable, so cameras of
    // equal depth keep their order in allCameras.
    StableInsertionSort(_cameras, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* c : _cameras) RenderCamera(*c);

    DrawOverlays();
    ReleaseFrameTemporaries();
    // Taken after the overlays so that they are in the picture. The request is dropped whether or
    // not saving worked, so a failure is not retried each frame.
    if (_screenshot) {
        SaveScreenshot(*_screenshot);
        _screenshot.reset();
    }
    RenderTexture::CollectTemporaries();
    // Copied once all draws are counted; _stats itself starts again from zero with the next frame.
    _lastStats = _stats;
}

// Clear, events before opaques, opaque renderers, the sky, transparent ones, the remaining events, then the
// intermediate texture onto the window.
void Renderer::RenderCamera(Camera& camera) {
    ++_stats.camerasRendered;
    CameraFrame frame;
    frame.camera = &camera;
    // Comes before the target setup, which needs to know whether there are passes or command
    // buffers to decide on an intermediate texture.
    CollectCameraEvents(camera, frame);
    const CameraView view = SetUpCameraTarget(camera, frame);
    // Shadows are drawn before BindCamera, which then sets the target, viewport and matrices for
    // the camera itself.
    RenderShadows(camera, view.viewMatrix, view.projection);

    BindCamera(camera, view);
    ClearCamera(camera, view);
    RunEventsUpTo(RenderPassEvent::BeforeRenderingOpaques, camera, frame, view);
    CullAndSort(camera, view);
    DrawItems(_opaque);
    RunEventsUpTo(RenderPassEvent::BeforeRenderingSkybox, camera, frame, view);
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(camera);
    RunEventsUpTo(RenderPassEvent::BeforeRenderingTransparents, camera, frame, view);
    DrawItems(_transparent);
    RunEventsUpTo(RenderPassEvent::AfterRendering, camera, frame, view);
    if (view.intermediate) ResolveToWindow(view);
    // Ends the camera's claim on its target, so that a later lookup does not land on the texture
    // of a finished camera.
    _cameraTarget = Target{};
}

// The pipeline's passes (set up for this camera) and the camera's command buffers, each by event.
void Renderer::CollectCameraEvents(Camera& camera, CameraFrame& frame) {
    _passQueue.Clear();
    if (camera.cameraType == CameraType::Game || camera.cameraType == CameraType::SceneView) {
        for (auto& f : _activePipeline->rendererFeatures) {
            // At this point the frame holds only the camera. The colour target and its descriptor
            // are filled in by SetUpCameraTarget, so a pass first sees them in OnCameraSetup.
            if (f && f->isActive) f->AddRenderPasses(_passQueue, frame);
        }
    }
    _passes.clear();
    // The event is read here once; a pass that changes its renderPassEvent later in this camera's
    // frame keeps its place.
    for (RenderPass* p : _passQueue.passes()) _passes.emplace_back(static_cast<int>(p->renderPassEvent), p);
    _buffers.clear();
    for (auto& [event, cb] : camera.commandBuffers())
        _buffers.emplace_back(static_cast<int>(event), cb.get());
    const auto byEvent = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Stable sorts, so entries of the same event run in the order they were added.
    StableInsertionSort(_passes, byEvent);
    StableInsertionSort(_buffers, byEvent);
    // The cursors move forward through all calls of RunEventsUpTo for this camera, which is what
    // makes each entry run once.
    _nextPass = _nextBuffer = 0;
}

// Passes and command buffers read the camera's colour, so it goes through a texture then.
Renderer::CameraView Renderer::SetUpCameraTarget(Camera& camera, CameraFrame& frame) {
    const auto& pipeline = *_activePipeline;
    const float scale = std::clamp(pipeline.renderScale, 0.1f, 2.f);
    CameraView v;
    v.pixelRect = camera.pixelRect();
    // At least one pixel, because BindCamera divides by the size of the viewport.
    v.width = std::max(1, static_cast<int>(std::lround(v.pixelRect.z)));
    v.height = std::max(1, static_cast<int>(std::lround(v.pixelRect.w)));
    v.x = static_cast<int>(std::lround(v.pixelRect.x));
    v.y = static_cast<int>(std::lround(v.pixelRect.y));
    v.viewW = v.width;
    v.viewH = v.height;
    // Multisampling draws into renderbuffers, so it needs a texture of its own to resolve into.
    const int samples = RenderTexture::SupportsMultisample() ? std::max(pipeline.msaaSamples, 1) : 1;
    // A camera with its own texture draws straight into it, and the pipeline's scale and sample
    // count do not apply. A camera on the window takes the detour through a texture only when
    // something calls for it: passes, buffers, a scale other than 1 or multisampling.
    const bool intermediate =
        !camera.targetTexture && (!_passes.empty() || !_buffers.empty() || scale != 1.f || samples > 1);
    if (camera.targetTexture) {
        v.target = ResolveTarget(camera.targetTexture);
        frame.colorTarget = camera.targetTexture;
    } else if (intermediate) {
        RenderTextureDescriptor d;
        // The texture covers only the camera's rectangle, scaled: 1920 by 1080 at a scale of 0.5
        // gives 960 by 540.
        d.width = std::max(1, static_cast<int>(std::lround(static_cast<float>(v.width) * scale)));
        d.height = std::max(1, static_cast<int>(std::lround(static_cast<float>(v.height) * scale)));
        d.depthBufferBits = 24;
        d.msaaSamples = samples;
        d.colorFormat = pipeline.supportsHDR ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default;
        v.intermediate = RenderTexture::GetTemporary(d);
        v.intermediate->name = "_CameraColorTexture";
        v.target = ResolveTarget(v.intermediate);
        frame.colorTarget = v.intermediate;
        // The texture has no room for the offset on the window, so drawing starts at its corner;
        // ResolveToWindow takes the offset from pixelRect again.
        v.x = v.y = 0;
        v.viewW = d.width;
        v.viewH = d.height;
    } else {
        v.target = ResolveTarget(RenderTargetIdentifier::Backbuffer());
    }
    if (frame.colorTarget) frame.targetDescriptor = frame.colorTarget->descriptor();
    frame.resolvesToWindow = v.intermediate != nullptr;
    // Forgets a takeover left by an earlier camera. This has to happen before OnCameraSetup, since
    // a pass may already ask for the takeover there.
    _resolveMaterial.reset();
    _cameraTarget = v.target;
    for (RenderPass* p : _passQueue.passes()) p->OnCameraSetup(frame);
    v.toWindow = !camera.targetTexture && !v.intermediate;
    // The matrices are read after the passes were set up, so changes a pass makes to the camera in
    // OnCameraSetup still count for this frame.
    v.viewMatrix = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    return v;
}

// Sets everything a camera's draws rely on. It runs at the start and again after passes or command
// buffers, so it must not assume anything about what was bound before.
void Renderer::BindCamera(Camera& camera, const CameraView& v) {
    BindTarget(v.target);
    _device->SetViewport(v.x, v.y, v.viewW, v.viewH);
    SetCameraGlobals(v.viewMatrix, v.projection, camera.transform().position());
    const auto w = static_cast<float>(v.viewW), h = static_cast<float>(v.viewH);
    // The size is that of the viewport and not of the window: 960 by 540 gives (960, 540, 1.00104,
    // 1.00185).
    Shader::SetGlobalVector(kScreenParams, Vec4(w, h, 1.f + 1.f / w, 1.f + 1.f / h));
}

void Renderer::ClearCamera(const Camera& camera, const CameraView& v) {
    const bool clearColor =
        camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor;
    const bool clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
    // A clear ignores the viewport. Without the scissor, a camera that covers part of the window
    // would wipe what other cameras drew beside it; a texture is cleared whole.
    if (v.toWindow) _device->SetScissor(true, v.x, v.y, v.viewW, v.viewH);
    _device->Clear(clearColor, camera.backgroundColor, clearDepth, 1.f);
    _device->SetScissor(false, 0, 0, 0, 0);
}

// Command buffers and passes of one event run in that order; events in ascending order. Whatever they bound,
// the camera's target and globals are restored after them.
void Renderer::RunEventsUpTo(RenderPassEvent limitEvent, Camera& camera, const CameraFrame& frame,
                             const CameraView& view) {
    const int limit = static_cast<int>(limitEvent);
    bool ran = false;
    while (true) {
        // A finished list reports a value above any event, so the other list goes on alone, and
        // the loop ends once both are finished.
        const int pe = _nextPass < _passes.size() ? _passes[_nextPass].first : 1 << 30;
        const int be = _nextBuffer < _buffers.size() ? _buffers[_nextBuffer].first : 1 << 30;
        // The limit itself is included. With a limit of 250, entries at 250 run now and one at 300
        // waits for the next call, which comes after the opaque meshes.
        if (std::min(pe, be) > limit) break;
        if (be <= pe) {
            // The cursor moves on before the call, so it already points at the next entry while
            // this one runs.
            Execute(*_buffers[_nextBuffer++].second);
        } else {
            _passes[_nextPass++].second->Execute(frame);
        }
        ran = true;
    }
    // Skipped when nothing ran, because the camera's state is then still in place.
    if (ran) BindCamera(camera, view);
}

// Visible renderers into the opaque list (front to back) and the transparent one (back to front), by queue
// and sorting order first; ties keep the order the renderers were enabled in.
void Renderer::CullAndSort(Camera& camera, const CameraView& view) {
    const Planes planes = FrustumPlanes(view.projection * view.viewMatrix);
    const Vec3 camPos = camera.transform().position();
    const Vec3 camFwd = camera.transform().forward();
    _opaque.clear();
    _transparent.clear();
    // Room for every renderer's sub-meshes (a few each) ahead of the cull, so the lists grow when renderers
    // are made (at the load, with the pools), not on the frame a new peak of them comes into view.
    const std::size_t room = RendererComponent::Existing() * 4;
    if (_opaque.capacity() < room) _opaque.reserve(room);
    if (_transparent.capacity() < room) _transparent.reserve(room);
    int order = 0;
    for (RendererComponent* r : RendererComponent::Enabled()) {
        if (!r->IsActiveAndEnabled()) continue;
        // The layer picks one bit of the culling mask. Masking with 31 keeps the shift within the
        // 32 bits, where a larger shift would be undefined.
        if (!(camera.cullingMask & (1u << (static_cast<unsigned>(r->gameObject().layer) & 31u)))) continue;
        // Also protects the size() - 1 below, which would wrap round on an empty list.
        if (r->sharedMaterials.empty()) continue;
        // Culled on the box first: particle and trail meshes are rebuilt for the camera, which is wasted on
        // the many out of view.
        const Bounds b = r->bounds();
        if (!Visible(planes, b)) {
            ++_stats.renderersCulled;
            continue;
        }
        Mesh* mesh = r->PrepareMesh(camera);
        // A renderer with nothing to draw for this camera counts neither as culled nor as drawn.
        if (!mesh) continue;
        r->MarkVisible(Time::FrameCount());
        ++_stats.renderersDrawn;
        const Mat4 model = r->DrawMatrix();
        // Depth along the viewing direction, not the straight distance: a box centre offset by (3,
        // 0, 4) from a camera looking along (0, 0, 1) gets 4 and not 5.
        const float dist = glm::dot(b.center - camPos, camFwd);
        const int subs = mesh->subMeshCount();
        for (int s = 0; s < subs; ++s) {
            // Sub-meshes beyond the last material share it: three sub-meshes with two materials
            // use 0, 1 and 1. A null entry skips its sub-mesh only.
            const std::size_t mi =
                std::min<std::size_t>(static_cast<std::size_t>(s), r->sharedMaterials.size() - 1);
            Material* m = r->sharedMaterials[mi].get();
            if (!m) continue;
            DrawItem item{r, mesh, s, m, model, dist, m->RenderQueue(), order++};
            (m->IsTransparent() ? _transparent : _opaque).push_back(item);
        }
    }
    // std::sort does not allocate; the enabling order as the last key keeps it stable.
    std::sort(_opaque.begin(), _opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // Queue and sorting order outrank the distance, so they can force an order that the depth
        // alone would not give.
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        // Near ones first, so that the depth test can reject what lies hidden behind them.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.order < b.order;
    });
    std::sort(_transparent.begin(), _transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        // The reverse of the opaque list: blending needs what lies behind to be there already.
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
}

void Renderer::DrawItems(const std::vector<DrawItem>& items) {
    for (const DrawItem& d : items) DrawMesh(*d.mesh, d.submesh, *d.material, 0, d.model);
}

// The intermediate texture onto the window, at the camera's rectangle.
void Renderer::ResolveToWindow(const CameraView& v) {
    BindTarget(ResolveTarget(RenderTargetIdentifier::Backbuffer()));
    // The rectangle is taken from pixelRect in window pixels, as the view's own offset and size
    // describe the texture here.
    _device->SetViewport(static_cast<int>(std::lround(v.pixelRect.x)),
                         static_cast<int>(std::lround(v.pixelRect.y)), v.width, v.height);
    // Moving the material out makes a takeover last for one camera only. The pass number given
    // with it applies to that material; the plain copy uses pass 0.
    const std::shared_ptr<Material> material = _resolveMaterial ? std::move(_resolveMaterial) : _copyMaterial;
    const int pass = material == _copyMaterial ? 0 : _resolvePass;
    _resolveMaterial.reset();
    material->SetMainTexture(v.intermediate);
    DrawMesh(*_fullscreen, 0, *material, pass, Mat4(1.f), 1);
    // The material must not keep hold of a pooled texture that is handed back on the next line.
    material->SetMainTexture(nullptr);
    RenderTexture::ReleaseTemporary(v.intermediate);
}

// Replaces the material of the final copy for the current camera. It has an effect only from
// OnCameraSetup until ResolveToWindow, and only when the frame says resolvesToWindow. The camera's
// colour is set as the material's main texture, and a null material leaves the plain copy in
// place.
void Renderer::TakeOverWindowResolve(std::shared_ptr<Material> material, int pass) {
    _resolveMaterial = std::move(material);
    _resolvePass = pass;
}

void Renderer::DrawSky(Camera& camera) {
    const Skybox* own = camera.GetComponent<Skybox>();
    // The camera's own sky wins only if the component is enabled and has a material; otherwise the
    // scene's sky is used.
    std::shared_ptr<Material> sky =
        own && own->enabled() && own->material ? own->material : RenderSettings::EffectiveSkybox();
    if (!sky) return;
    // Kind 2 turns off culling only, so the material's own depth state decides where the sky shows
    // among the opaque meshes drawn before it.
    DrawMesh(*_fullscreen, 0, *sky, 0, Mat4(1.f), 2);
}

// A missing texture becomes the white one, so that a sampler has something bound and a
// multiplication by it changes nothing.
std::uint32_t Renderer::DeviceTextureOf(const ShaderTexture& t) {
    if (t.renderTexture) return t.renderTexture->DeviceColorTexture();
    if (t.texture) return t.texture->DeviceTexture(*_device);
    return Texture::White()->DeviceTexture(*_device);
}

// Fills the uniforms of a program that must already be in use. The untyped pointer has to be a
// Shader::Variant.
void Renderer::ApplyUniforms(const void* variantPtr, const Material& material, const Mat4& model) {
    const auto& variant = *static_cast<const Shader::Variant*>(variantPtr);
    const Shader* shader = material.shader().get();
    // The material wins over the shader's default, and the default wins over a global. A global
    // therefore reaches the shader only for a property that has neither.
    auto lookup = [&](int id) -> const PropertyValue* {
        const PropertyId pid = PropertyId::FromId(id);
        if (const PropertyValue* v = material.Find(pid)) return v;
        if (const PropertyValue* d = shader->DefaultOf(pid)) return d;
        return Shader::FindGlobal(pid);
    };
    for (const Shader::BoundUniform& u : variant.uniforms) {
        if (u.property == kObjectToWorld.id()) {
            _device->SetUniform(u.location, UniformType::Mat4, &model[0][0]);
            continue;
        }
        if (u.property == kObjectToWorldNormal.id()) {
            // The inverse transpose keeps normals perpendicular to their surface under uneven
            // scaling: a scale of (2, 1, 1) halves the x of a normal instead of doubling it.
            const Mat4 n = glm::transpose(glm::inverse(model));
            _device->SetUniform(u.location, u.type, &n[0][0]);
            continue;
        }
        if (u.type == UniformType::Sampler2D) {
            const PropertyValue* v = lookup(u.property);
            // A value of another type is treated as a missing texture.
            const ShaderTexture tex = v && v->type == PropertyType::Texture ? v->texture : ShaderTexture();
            _device->BindTexture(u.textureUnit, DeviceTextureOf(tex));
            _device->SetUniformInt(u.location, u.textureUnit);
            continue;
        }
        // The size of another property's texture, as (1/w, 1/h, w, h): 512 by 256 gives (1/512,
        // 1/256, 512, 256). Without a texture it is 1 in all four, which avoids a division by
        // zero.
        if (u.texelSizeOf >= 0) {
            const PropertyValue* v = lookup(u.texelSizeOf);
            ShaderTexture tex = v && v->type == PropertyType::Texture ? v->texture : ShaderTexture();
            const float w = static_cast<float>(tex ? tex.width() : 1),
                        h = static_cast<float>(tex ? tex.height() : 1);
            const Vec4 ts(1.f / w, 1.f / h, w, h);
            _device->SetUniform(u.location, u.type, &ts[0]);
            continue;
        }
        const PropertyValue* v = lookup(u.property);
        if (u.type == UniformType::Mat4 || u.type == UniformType::Mat3) {
            // A missing matrix becomes the identity, while missing numbers and vectors become
            // zero.
            const Mat4 m = v && v->type == PropertyType::Matrix ? v->matrix : Mat4(1.f);
            _device->SetUniform(u.location, u.type, &m[0][0]);
        } else if (u.type == UniformType::Int) {
            // Integers are stored as the first component of the vector and cut towards zero: 2.9
            // arrives as 2.
            _device->SetUniformInt(u.location, v ? static_cast<int>(v->vector.x) : 0);
        } else if (u.type != UniformType::Other) {
            const Vec4 value = v ? v->vector : Vec4(0.f);
            _device->SetUniform(u.location, u.type, &value[0]);
        }
    }
}

bool Renderer::DrawMesh(Mesh& mesh, int submesh, Material& material, int pass, const Mat4& model, int kind) {
    return DrawRange(mesh, mesh.GetSubMesh(submesh), material, pass, model, kind);
}

// Draws one index range with one pass of the material. It returns false, and counts no draw call,
// when there is no shader, no variant or no index. The kind overrides parts of the material's
// state: 1 for full-screen copies without culling and depth, 2 for the sky, 3 for solid drawing
// that tests and writes depth. Other values leave the state alone.
bool Renderer::DrawRange(Mesh& mesh, const SubMesh& sm, Material& material, int pass, const Mat4& model,
                         int kind) {
    Shader* shader = material.shader().get();
    if (!shader) return false;
    const Shader::Variant* variant = shader->GetVariant(*_device, pass, material.keywordIds());
    if (!variant) return false;
    if (sm.indexCount == 0) return false;
    const std::uint32_t geometry = mesh.DeviceGeometry(*_device);
    // A copy, so the overrides below do not reach the material.
    RenderState state = material.StateForPass(pass);
    if (kind == 1) {
        state.cull = CullMode::Off;
        state.depthTest = false;
        state.depthWrite = false;
    } else if (kind == 2) {
        state.cull = CullMode::Off;
    } else if (kind == 3) {
        state.blend = BlendMode::Opaque;
        state.depthTest = true;
        state.depthWrite = true;
    }
    // A mirroring scale turns the winding round.
    if (glm::determinant(glm::mat3(model)) < 0.f && state.cull != CullMode::Off) {
        state.cull = state.cull == CullMode::Back ? CullMode::Front : CullMode::Back;
    }
    _device->UseProgram(variant->program);
    _device->SetRenderState(state);
    ApplyUniforms(variant, material, model);
    _device->DrawIndexed(geometry, sm.topology, sm.firstIndex, sm.indexCount);
    ++_stats.drawCalls;
    return true;
}

// Turns an identifier into a device target with its size. Whatever cannot be found leaves the
// switch and ends as the window, including the camera's target when no camera is being rendered.
Renderer::Target Renderer::ResolveTarget(const RenderTargetIdentifier& id) {
    Target t;
    switch (id.kind) {
        case RenderTargetIdentifier::Kind::Texture:
            if (id.texture) {
                t.texture = id.texture;
                t.handle = id.texture->DeviceTarget();
                t.width = id.texture->width();
                t.height = id.texture->height();
                return t;
            }
            break;
        case RenderTargetIdentifier::Kind::Temporary:
            for (auto& [name, rt] : _namedTemporaries) {
                if (name == id.nameId.id()) return ResolveTarget(rt);
            }
            Log(LogLevel::Warning, "Renderer: no temporary texture named " + id.nameId.name());
            break;
        case RenderTargetIdentifier::Kind::CameraTarget:
            if (_cameraTarget.width > 0) {
                // Called for its effect on the texture; the handle returned is the one already
                // stored.
                if (_cameraTarget.texture) _cameraTarget.texture->DeviceTarget();  // drawn into again
                return _cameraTarget;
            }
            break;
        default:
            break;
    }
    const glm::ivec2 size = _device->BackbufferSize();
    t.width = size.x > 0 ? size.x : Screen::width();
    t.height = size.y > 0 ? size.y : Screen::height();
    return t;
}

// The reading counterpart of ResolveTarget. There is no fallback to the window here: what cannot
// be found, and the window itself, gives an empty texture.
ShaderTexture Renderer::ResolveTexture(const RenderTargetIdentifier& id) {
    if (id.kind == RenderTargetIdentifier::Kind::Texture) return id.texture;
    if (id.kind == RenderTargetIdentifier::Kind::Temporary) {
        for (auto& [name, rt] : _namedTemporaries) {
            if (name == id.nameId.id()) return rt;
        }
    }
    if (id.kind == RenderTargetIdentifier::Kind::CameraTarget && _cameraTarget.texture)
        return _cameraTarget.texture;
    return {};
}

// Remembers the target, so that ReadPixels can bind it again after reading from another one.
void Renderer::BindTarget(const Target& t) {
    _device->BindRenderTarget(t.handle);
    _currentTarget = t;
}

// Draws the source over the whole of the destination. A negative pass runs all passes of the
// material in turn, each with the same source; without a material the plain copy is used.
void Renderer::Blit(const ShaderTexture& source, const RenderTargetIdentifier& dest, Material* material,
                    int pass) {
    Target dst = ResolveTarget(dest);
    ShaderTexture src = source;
    std::shared_ptr<RenderTexture> copy;
    if (src.renderTexture && dst.texture == src.renderTexture) {
        // Reading and writing one texture in a draw is undefined: copy it aside first.
        copy = RenderTexture::GetTemporary(src.renderTexture->descriptor());
        // This inner call goes only one level deep, as the temporary texture is not the one being
        // read.
        Blit(src, copy, nullptr, 0);
        src = copy;
    }
    Material& m = material ? *material : *_copyMaterial;
    m.SetMainTexture(src);
    BindTarget(dst);
    _device->SetViewport(0, 0, dst.width, dst.height);
    _device->SetScissor(false, 0, 0, 0, 0);
    const int passes = m.shader() ? m.shader()->passCount() : 0;
    if (pass < 0) {
        for (int p = 0; p < passes; ++p) DrawMesh(*_fullscreen, 0, m, p, Mat4(1.f), 1);
    } else if (pass < passes) {
        DrawMesh(*_fullscreen, 0, m, pass, Mat4(1.f), 1);
    } else {
        Log(LogLevel::Warning, "Renderer: blit through pass " + std::to_string(pass) + " of " +
                                   (m.shader() ? m.shader()->name() : std::string("?")) + ", which has " +
                                   std::to_string(passes));
    }
    // The copy material is shared by later blits and would otherwise keep the texture alive.
    if (&m == _copyMaterial.get()) m.SetMainTexture(nullptr);
    if (copy) RenderTexture::ReleaseTemporary(copy);
}

// Runs the commands in the order they were recorded. Targets, viewport and camera matrices are
// left as the last command set them; RunEventsUpTo restores those of the camera afterwards.
void Renderer::Execute(const CommandBuffer& buffer) {
    using Op = CommandBuffer::Op;
    Mat4 view = _view, proj = _projection;
    Vec3 camPos = _cameraPos;
    for (const CommandBuffer::Command& c : buffer.commands()) {
        switch (c.op) {
            case Op::SetRenderTarget: {
                const Target t = ResolveTarget(c.a);
                BindTarget(t);
                // Each new target starts with a viewport over its full size, whatever part the
                // camera was using.
                _device->SetViewport(0, 0, t.width, t.height);
                break;
            }
            case Op::ClearRenderTarget:
                _device->SetScissor(false, 0, 0, 0, 0);
                // The operands travel in general-purpose fields of the command, and the depth to
                // clear to sits in the first element of a matrix.
                _device->Clear(c.b1, c.v, c.b0, c.m0[0][0]);
                break;
            case Op::SetViewProjectionMatrices:
                view = c.m0;
                proj = c.m1;
                // The last column of the inverse view is the camera's position: a view that only
                // shifts by -5 along z gives a position of 5.
                camPos = Vec3(glm::inverse(view)[3]);
                SetCameraGlobals(view, proj, camPos);
                break;
            case Op::DrawRenderer: {
                RendererComponent* r = c.renderer.Get();
                // The object may be gone since the command was recorded, in which case the command
                // does nothing.
                if (!r) break;
                Camera* cam = Camera::main();
                Mesh* mesh = cam ? r->PrepareMesh(*cam) : nullptr;
                if (!mesh) {
                    // A renderer without a camera to face still draws its mesh (mesh renderers need none).
                    Camera* any = nullptr;
                    // Ends with the last camera of the list.
                    for (Camera* k : Camera::allCameras()) any = k;
                    if (any) mesh = r->PrepareMesh(*any);
                }
                // The command's material replaces the renderer's own. No visibility test is made,
                // so the mesh is drawn even when it is out of view.
                Material* m = c.material ? c.material.get() : r->sharedMaterial().get();
                if (mesh && m) DrawMesh(*mesh, c.i0, *m, c.i1, r->DrawMatrix());
                break;
            }
            case Op::DrawMesh:
                if (c.mesh && c.material) DrawMesh(*c.mesh, c.i0, *c.material, c.i1, c.m0);
                break;
            case Op::Blit: {
                const ShaderTexture src = ResolveTexture(c.a);
                Blit(src, c.b, c.material.get(), c.i0);
                break;
            }
            case Op::GetTemporaryRT: {
                RenderTextureDescriptor d = c.desc;
                // Width and height fall back to the screen size separately: -1 by 256 gives the
                // screen's width by 256.
                if (d.width <= 0 || d.height <= 0) {
                    d.width = d.width <= 0 ? Screen::width() : d.width;
                    d.height = d.height <= 0 ? Screen::height() : d.height;
                }
                auto rt = RenderTexture::GetTemporary(d);
                // Set after the texture is fetched, because a pooled one may still carry the
                // filter and name of its last use.
                rt->filterMode = c.filter;
                rt->name = c.id.name();
                bool replaced = false;
                // Asking for a name again gives the older texture back to the pool and puts the
                // new one in its place, so that a name stands for one texture.
                for (auto& [name, existing] : _namedTemporaries) {
                    if (name == c.id.id()) {
                        RenderTexture::ReleaseTemporary(existing);
                        existing = rt;
                        replaced = true;
                    }
                }
                if (!replaced) _namedTemporaries.emplace_back(c.id.id(), rt);
                break;
            }
            case Op::ReleaseTemporaryRT:
                for (auto it = _namedTemporaries.begin(); it != _namedTemporaries.end(); ++it) {
                    if (it->first == c.id.id()) {
                        RenderTexture::ReleaseTemporary(it->second);
                        _namedTemporaries.erase(it);
                        // Leaves the loop, not the switch. It is needed because the erase has made
                        // the iterator invalid.
                        break;
                    }
                }
                break;
            case Op::SetGlobalFloat:
                // Globals and keywords are set through static calls and outlive this buffer; they
                // hold until something else changes them.
                Shader::SetGlobalFloat(c.id, c.v.x);
                break;
            case Op::SetGlobalVector:
                Shader::SetGlobalVector(c.id, c.v);
                break;
            case Op::SetGlobalTexture:
                // The name is resolved when the command runs, so the temporary must have been
                // fetched by an earlier command.
                Shader::SetGlobalTexture(c.id, ResolveTexture(c.a));
                break;
            case Op::EnableKeyword:
                Shader::EnableKeyword(c.keyword);
                break;
            case Op::DisableKeyword:
                Shader::DisableKeyword(c.keyword);
                break;
        }
    }
}

// Returns what the buffers did not release themselves. It runs after all cameras, so a named
// temporary from one camera can still be read by buffers of a later one.
void Renderer::ReleaseFrameTemporaries() {
    for (auto& [name, rt] : _namedTemporaries) RenderTexture::ReleaseTemporary(rt);
    _namedTemporaries.clear();
}

void Renderer::DrawOverlays() {
    const auto& lists = PendingOverlays();
    if (lists.empty()) return;
    _overlayOrder.clear();
    // These point into the pending lists. Nothing may submit an overlay before ClearOverlays,
    // since a new slot can move the lists in memory.
    for (const DrawList2D& l : lists) _overlayOrder.push_back(&l);
    // Lists with the same sortOrder keep the order they were submitted in.
    StableInsertionSort(_overlayOrder, [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });

    const int w = Screen::width(), h = Screen::height();
    BindTarget(ResolveTarget(RenderTargetIdentifier::Backbuffer()));
    _device->SetViewport(0, 0, w, h);
    // Maps window pixels to clip space with the origin at the bottom left: in a window 800 wide, x
    // = 400 lands at 0.
    _overlayMaterial->SetMatrix(
        kOverlayMatrix, glm::ortho(0.f, static_cast<float>(w), 0.f, static_cast<float>(h), -1.f, 1.f));
    Shader* shader = _overlayMaterial->shader().get();
    const Shader::Variant* variant = shader ? shader->GetVariant(*_device, 0, {}) : nullptr;
    static_assert(sizeof(Vertex2D) == 8 * sizeof(float), "Vertex2D must match the overlay vertex layout");
    if (variant) {
        // One program and one state serve all lists; only texture, flag and scissor change from
        // command to command.
        _device->UseProgram(variant->program);
        _device->SetRenderState(_overlayMaterial->StateForPass(0));
        for (const DrawList2D* list : _overlayOrder) {
            if (list->vertices.empty() || list->indices.empty()) continue;
            const auto vertexCount = static_cast<std::uint32_t>(list->vertices.size());
            // Checked before the upload, as an index beyond the vertices would make the device
            // read outside the buffer. One bad index drops the whole list.
            if (std::any_of(list->indices.begin(), list->indices.end(),
                            [&](std::uint32_t i) { return i >= vertexCount; })) {
                Log(LogLevel::Warning, "Renderer: an overlay list indexes past its vertices; skipped");
                continue;
            }
            const std::size_t bytes = list->vertices.size() * sizeof(Vertex2D);
            // One device geometry is shared by all lists and overwritten for each, so a list's
            // commands must be drawn before the next list is uploaded.
            if (!_overlayGeometry) {
                _overlayGeometry = _device->CreateGeometry(VertexLayout::Overlay2D, list->vertices.data(),
                                                           bytes, list->indices.data(), list->indices.size());
            } else {
                _device->UpdateGeometry(_overlayGeometry, list->vertices.data(), bytes, list->indices.data(),
                                        list->indices.size());
            }
            for (const DrawCommand2D& cmd : list->commands) {
                // With 12 indices, a command of 6 starting at 6 just fits, while one starting at 9
                // would reach 15 and is skipped.
                if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > list->indices.size()) continue;
                if (cmd.hasClip) {
                    _device->SetScissor(true, cmd.clipRect.x, cmd.clipRect.y, cmd.clipRect.z, cmd.clipRect.w);
                } else {
                    _device->SetScissor(false, 0, 0, 0, 0);
                }
                _overlayMaterial->SetMainTexture(cmd.texture);
                _overlayMaterial->SetFloat(kAlphaOnly, cmd.alphaOnlyTexture && cmd.texture ? 1.f : 0.f);
                // Repeated for each command, because the texture and the flag were just changed on
                // the material.
                ApplyUniforms(variant, *_overlayMaterial, Mat4(1.f));
                _device->DrawIndexed(_overlayGeometry, Topology::Triangles, cmd.firstIndex, cmd.indexCount);
                ++_stats.drawCalls;
                ++_stats.overlayDrawCalls;
            }
        }
        // Drops the last command's texture, and leaves no clip rectangle behind for later draws.
        _overlayMaterial->SetMainTexture(nullptr);
        _device->SetScissor(false, 0, 0, 0, 0);
    }
    // Also reached when the shader has no variant, so that lists do not pile up over the frames.
    ClearOverlays();
}

// Reads from the window, four bytes per pixel. A width or height of zero or less gives an empty
// result and leaves the device alone.
std::vector<std::uint8_t> Renderer::ReadPixels(int x, int y, int w, int h) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(w, 0)) *
                                  static_cast<std::size_t>(std::max(h, 0)) * 4);
    if (out.empty()) return out;
    _device->BindRenderTarget(0);
    _device->ReadPixels(x, y, w, h, out.data());
    // The read had to bind the window, so the target in use is bound again for the draws that
    // follow.
    _device->BindRenderTarget(_currentTarget.handle);
    return out;
}

std::vector<std::uint8_t> Renderer::ReadPixels(RenderTexture& texture, int x, int y, int w, int h) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(w, 0)) *
                                  static_cast<std::size_t>(std::max(h, 0)) * 4);
    if (out.empty()) return out;
    // The resolved target is needed because a multisampled one cannot be read pixel by pixel.
    _device->BindRenderTarget(texture.DeviceResolvedTarget());
    _device->ReadPixels(x, y, w, h, out.data());
    _device->BindRenderTarget(_currentTarget.handle);
    return out;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    const glm::ivec2 size = _device->BackbufferSize();
    const int w = size.x > 0 ? size.x : Screen::width(), h = size.y > 0 ? size.y : Screen::height();
    std::vector<std::uint8_t> pixels = ReadPixels(0, 0, w, h);
    // PNG rows run top-down; the window's bottom-up.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Swaps rows from both ends towards the middle: with five rows, 0 with 4 and 1 with 3, while
    // row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        std::swap_ranges(
            pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
            pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
            pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)));
    }
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
    std::error_code ec;
    // The error code keeps a failure here from throwing; whether the file could be written is
    // decided by the status further down.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Encoded in memory and written through the checked writer: stb's own file writer reports success on a
    // full disk.
    std::string png;
    // The encoder may hand over its output in several pieces, so each is appended. The lambda
    // captures nothing, which lets it be passed as a plain function pointer.
    const auto append = [](void* to, void* data, int count) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                              static_cast<std::size_t>(count));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, pixels.data(), static_cast<int>(row))) {
        Log(LogLevel::Error, "Renderer: could not write screenshot " + path.string() + ": cannot encode it");
        return false;
    }
    const StorageStatus written = AtomicFile::Write(path, png);
    if (!written) {
        Log(LogLevel::Error,
            "Renderer: could not write screenshot " + path.string() + ": " + written.message);
        return false;
    }
    Log(LogLevel::Info, "Renderer: screenshot written to " + path.string());
    return true;
}

}  // namespace engine::render
