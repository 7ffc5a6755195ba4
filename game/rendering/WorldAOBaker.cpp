/*
 * Renders the level from straight above into a square texture of normalised depths, blurs it and
 * hands the result to the shaders as globals. Enabling or starting only raises a request flag; the
 * next Update carries the bake out through EnsureBaked, and later frames bake again only when
 * asked to or when the texture is gone. The capture and AutoFitBounds draw on the same renderer
 * list, so the fitted volume matches what is drawn. ApplyAOTweaks publishes the tunable values
 * alone, so they can change without a new bake.
 */
#include "game/rendering/WorldAOBaker.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/rendering/VisualSettings.h"

namespace game {

using engine::Vec3;
using engine::Vec4;
using namespace engine::render;

namespace {

// The first two go to the capture material and kBlurDir to the blur material, so their names must
// match the uniforms in the sources below. The rest are set as shader globals.
const PropertyId kBakeTopY("_BakeTopY");
const PropertyId kBakeRange("_BakeRange");
const PropertyId kBlurDir("_BlurDir");
const PropertyId kGlobalTopDownAO("_GlobalTopDownAO");
const PropertyId kBounds("_TopDownAOBounds");
const PropertyId kParams("_TopDownAOParams");
const PropertyId kStrength("_TopDownAOStrength");
const PropertyId kBias("_TopDownAOBias");
const PropertyId kNormalOffset("_TopDownAONormalOffset");
const PropertyId kSampleRadius("_TopDownAOSampleRadius");
constexpr const char* kDebugKeyword = "_DEBUG_WORLD_AO";
constexpr const char* kAOKeyword = "_WORLD_AO_ON";

// Depth below the top of the capture, 0 at the top and 1 at its floor; the clear colour 1 means "nothing".
const char* kCaptureVertex = R"(
out float v_Y;
void main() {
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_Y = world.y;
    gl_Position = _MatrixVP * world;
}
)";
// With a top of 200 and a range of 400, a surface at y = 0 gives 0.5 and one at y = -200 gives 1.
// The lower bound on the range avoids a division by zero.
const char* kCaptureFragment = R"(
uniform float _BakeTopY;
uniform float _BakeRange;
in float v_Y;
void main() {
    float d = clamp((_BakeTopY - v_Y) / max(_BakeRange, 0.001), 0.0, 1.0);
    o_Color = vec4(d, d, d, 1.0);
}
)";
// A nine-tap Gaussian in five fetches: the fractional offsets land between two texels, so bilinear
// filtering blends a pair per fetch. The weights add up to 1 (0.227 + 2 * 0.316 + 2 * 0.070), so a
// flat area keeps its height.
const char* kBlurFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform int _BlurDir;
in vec2 v_UV;
void main() {
    vec2 dir = _BlurDir == 0 ? vec2(_MainTex_TexelSize.x, 0.0) : vec2(0.0, _MainTex_TexelSize.y);
    float c = texture(_MainTex, v_UV).r * 0.2270270270 +
              (texture(_MainTex, v_UV + dir * 1.3846153846).r + texture(_MainTex, v_UV - dir * 1.3846153846).r) * 0.3162162162 +
              (texture(_MainTex, v_UV + dir * 3.2307692308).r + texture(_MainTex, v_UV - dir * 3.2307692308).r) * 0.0702702703;
    o_Color = vec4(c, c, c, 1.0);
}
)";

bool Below(const engine::Transform& t, const std::vector<engine::Ref<engine::GameObject>>& roots) {
    for (const auto& r : roots) {
        if (const engine::GameObject* go = r.Get(); go && t.IsChildOf(&go->transform())) return true;
    }
    return false;
}

}  // namespace

void RegisterWorldAOShaders() {
    if (Shader::Find("Korvanth/WorldAOCapture") && Shader::Find("Hidden/WorldAOBlur")) return;
    ShaderDesc capture;
    capture.name = "Korvanth/WorldAOCapture";
    capture.passes.push_back(
        {"Capture", kCaptureVertex, kCaptureFragment, BlendMode::Opaque, CullMode::Off, true, true});
    Shader::Create(std::move(capture));
    ShaderDesc blur;
    blur.name = "Hidden/WorldAOBlur";
    blur.passes.push_back({"Blur", "", kBlurFragment, BlendMode::Opaque, CullMode::Off, false, false});
    blur.properties = {{"_MainTex", PropertyType::Texture, Vec4(1.f)}};
    Shader::Create(std::move(blur));
}

// The flag is static, so the fallback is reported once for all bakers, although a single bake asks
// for the format three times.
RenderTextureFormat WorldAOBaker::ResolveAOTextureFormat(bool r8Supported) {
    if (r8Supported) return PreferredAOTextureFormat;
    if (!warnedUnsupportedR8) {
        warnedUnsupportedR8 = true;
        engine::LogWarning(std::string("[WorldAO] ") + FormatName(PreferredAOTextureFormat) +
                           " render texture is not supported on this device. " + "Falling back to " +
                           FormatName(FallbackAOTextureFormat) + ".");
    }
    return FallbackAOTextureFormat;
}

RenderTextureFormat WorldAOBaker::ResolveAOTextureFormat() {
    return ResolveAOTextureFormat(RenderTexture::SupportsFormat(PreferredAOTextureFormat));
}

// Heights are data, so the texture is marked linear. The blur's fractional offsets rely on
// bilinear filtering, and clamping stops its outer taps from wrapping round to the opposite edge.
std::shared_ptr<RenderTexture> WorldAOBaker::CreateAOTexture(int depthBufferBits, const char* textureName) {
    const int side = static_cast<int>(textureResolution);
    const RenderTextureFormat format = ResolveAOTextureFormat();
    auto rt = std::make_shared<RenderTexture>(side, side, depthBufferBits, format);
    rt->name = std::string(textureName) + "_" + FormatName(format);
    rt->linearColorSpace = true;
    rt->filterMode = FilterMode::Bilinear;
    rt->wrapMode = TextureWrapMode::Clamp;
    rt->useMipMap = false;
    rt->autoGenerateMips = false;
    rt->antiAliasing = 1;
    rt->Create();
    return rt;
}

std::vector<MeshRenderer*> WorldAOBaker::CollectFromRoots(
    const std::vector<engine::Ref<engine::GameObject>>& roots) {
    std::vector<MeshRenderer*> out;
    for (const auto& r : roots) {
        const engine::GameObject* go = r.Get();
        if (!go || !go->activeInHierarchy()) continue;
        // The root's own renderer first, then its descendants', depth first.
        for (MeshRenderer* m : go->transform().GetComponentsInChildren<MeshRenderer>()) out.push_back(m);
    }
    return out;
}

// Bake roots, when given, replace the scene-wide list of enabled renderers; exclusions apply in
// both cases. A list holding only unset roots is still not empty, so it yields no renderers rather
// than the whole scene.
std::vector<MeshRenderer*> WorldAOBaker::CollectRenderers() const {
    std::vector<MeshRenderer*> found;
    if (!bakeRoots.empty()) {
        found = CollectFromRoots(bakeRoots);
    } else {
        for (RendererComponent* r : RendererComponent::Enabled()) {
            if (auto* m = dynamic_cast<MeshRenderer*>(r); m && m->IsActiveAndEnabled()) found.push_back(m);
        }
    }
    if (!excludeObjects.empty()) {
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](MeshRenderer* m) { return Below(m->transform(), excludeObjects); }),
                    found.end());
    }
    return found;
}

void WorldAOBaker::BakeAO() {
    // Cleared before the checks, so a requested bake that stops on a missing reference logs its
    // error once instead of every frame.
    _bakeRequested = false;
    Camera* camera = bakeCamera.Get();
    if (!camera) {
        engine::LogError("[WorldAO] bakeCamera не призначена!");
        return;
    }
    if (!depthCaptureMaterial) {
        engine::LogError("[WorldAO] depthCaptureMaterial не призначена!");
        return;
    }
    if (!blurMaterial) {
        engine::LogError("[WorldAO] blurMaterial не призначена!");
        return;
    }
    // Has to precede the material and camera set-up, since it rewrites worldCenter, orthoSize,
    // captureHeight and captureDepth.
    if (autoFitBeforeBake) AutoFitBounds();
    auto height = CreateAOTexture(CaptureDepthBufferBits, "WorldAO_Height");
    auto blurA = CreateAOTexture(0, "WorldAO_BlurA");
    auto blurB = CreateAOTexture(0, "WorldAO_BlurB");
    depthCaptureMaterial->SetFloat(kBakeTopY, captureHeight);
    depthCaptureMaterial->SetFloat(kBakeRange, captureDepth);

    // The camera sits at the top of the volume looking straight down with its far plane at
    // captureDepth, so the clip range and the shader's depth share one floor. Aspect 1 suits the
    // square texture, which covers 2 * orthoSize on each side. The matrices are read only after
    // the pose is set.
    camera->orthographic = true;
    camera->orthographicSize = orthoSize;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = captureDepth;
    camera->aspectOverride = 1.f;
    camera->transform().SetPosition(Vec3(worldCenter.x, captureHeight, worldCenter.z));
    camera->transform().SetRotation(engine::math::Euler(90.f, 0.f, 0.f));
    const engine::Mat4 view = camera->worldToCameraMatrix();
    const engine::Mat4 projection = camera->projectionMatrix();

    CommandBuffer cmd("WorldAO Bake");
    cmd.SetRenderTarget(height);
    cmd.ClearRenderTarget(true, true, Vec4(1.f), 1.f);
    cmd.SetViewProjectionMatrices(view, projection);
    int captured = 0;
    for (MeshRenderer* r : CollectRenderers()) {
        if (!r->gameObject().activeInHierarchy()) continue;
        const MeshFilter* filter = r->filter();
        if (!filter || !filter->mesh) continue;
        for (int s = 0; s < filter->mesh->subMeshCount(); ++s)
            cmd.DrawRenderer(r, depthCaptureMaterial, s, 0);
        ++captured;
    }
    Graphics::ExecuteCommandBuffer(cmd);
    _lastCaptured = captured;
    engine::Log("[WorldAO] Captured " + std::to_string(captured) + " renderers.");

    // 1..8 in the editor; outside it, held to that range.
    const int passes = std::clamp(blurPasses, 1, 8);
    // Each round blurs along one axis into blurB, then along the other into blurA. Only the first
    // round reads height; later ones start from blurA. The clamp guarantees at least one round, so
    // blurA holds the result when the loop ends.
    std::shared_ptr<RenderTexture> source = height;
    for (int i = 0; i < passes; ++i) {
        blurMaterial->SetInt(kBlurDir, 0);
        Graphics::Blit(source, blurB, blurMaterial.get(), 0);
        blurMaterial->SetInt(kBlurDir, 1);
        Graphics::Blit(blurB, blurA, blurMaterial.get(), 0);
        source = blurA;
    }
    Shader::SetGlobalTexture(kGlobalTopDownAO, blurA);
    Shader::SetGlobalVector(kBounds, Vec4(worldCenter.x, worldCenter.z, orthoSize, captureHeight));
    ApplyAOTweaks();
    Shader::EnableKeyword(kAOKeyword);

    height->Release();
    blurB->Release();
    // The previous map is released only now that the global points at the new one.
    if (bakedAOTexture && bakedAOTexture != blurA) bakedAOTexture->Release();
    bakedAOTexture = blurA;
}

void WorldAOBaker::ApplyAOTweaks() {
    // Reciprocals of the covered width and of the radius: orthoSize 256 and aoRadius 4 give 1/512
    // and 0.25. The lower bounds keep a zero size or radius from dividing by zero.
    Shader::SetGlobalVector(kParams, Vec4(1.f / std::max(2.f * orthoSize, 0.001f),
                                          1.f / std::max(aoRadius, 0.001f), captureDepth, 0.f));
    Shader::SetGlobalFloat(kStrength, aoStrength);
    Shader::SetGlobalFloat(kBias, aoBias);
    Shader::SetGlobalFloat(kNormalOffset, aoNormalOffset);
    Shader::SetGlobalFloat(kSampleRadius, aoSampleRadius);
    Shader::SetKeyword(kDebugKeyword, debugAO);
}

// A null profile changes nothing. The tweak values reach the shaders at once, but a new resolution
// counts only from the next bake. aoSampleRadius does not come from the profile and keeps the
// component's own value.
void WorldAOBaker::ApplyProfile(const VisualProfile* p) {
    if (!p) return;
    aoRadius = p->aoRadius;
    aoBias = p->aoBias;
    aoFalloff = p->aoFalloff;
    aoStrength = p->aoStrength;
    aoNormalOffset = p->aoNormalOffset;
    debugAO = p->debugAO;
    textureResolution = static_cast<AOResolution>(p->aoResolution);
    ApplyAOTweaks();
}

void WorldAOBaker::AutoFitBounds() {
    bool any = false;
    engine::render::Bounds all;
    for (MeshRenderer* r : CollectRenderers()) {
        if (!r->gameObject().activeInHierarchy()) continue;
        if (!any) {
            all = r->bounds();
            any = true;
        } else {
            all.Encapsulate(r->bounds());
        }
    }
    // With nothing to fit, the volume keeps its earlier values and BakeAO goes on with them.
    if (!any) {
        engine::LogWarning("[WorldAO] Авто-підгонка: не знайдено жодного активного MeshRenderer.");
        return;
    }
    const Vec3 c = all.center, e = all.extents;
    const float low = c.y - e.y, high = c.y + e.y;
    worldCenter = Vec3(c.x, 0.f, c.z);
    // Bounds from y = -2 to 18 with horizontal extents 50 and 30 and padding 5 give orthoSize 55,
    // top 23 and range 30, which puts the floor at -7. The larger extent is used because the area
    // is square, and the padding leaves room between the highest surface and the camera's near
    // plane.
    orthoSize = std::max(e.x, e.z) + autoFitPadding;
    captureHeight = high + autoFitPadding;
    captureDepth = (high - low) + 2.f * autoFitPadding;
    char line[256];
    std::snprintf(line, sizeof line,
                  "[WorldAO] Auto-fit: center=(%.2f, %.2f, %.2f), orthoSize=%g, topY=%g, range=%g "
                  "(world bounds Y: %.1f → %.1f)",
                  static_cast<double>(worldCenter.x), static_cast<double>(worldCenter.y),
                  static_cast<double>(worldCenter.z), static_cast<double>(orthoSize),
                  static_cast<double>(captureHeight), static_cast<double>(captureDepth),
                  static_cast<double>(low), static_cast<double>(high));
    engine::Log(line);
}

void WorldAOBaker::EnsureBaked() {
    if (_bakeRequested) {
        BakeAO();  // the enable's bake: reports a missing reference
        return;
    }
    // A lost texture is baked again, but missing references are not retried every frame.
    if (!bakeCamera.Get() || !depthCaptureMaterial || !blurMaterial) return;
    // This also makes the first bake when the references are filled in after the requested one
    // failed.
    if (!bakedAOTexture || !bakedAOTexture->IsCreated()) BakeAO();
}

// Enabling again requests a fresh bake even if a map already exists; the old map stays in use
// until that bake replaces it.
void WorldAOBaker::OnEnable() { _bakeRequested = true; }
void WorldAOBaker::Start() {
    if (!bakedAOTexture) _bakeRequested = true;
}
void WorldAOBaker::Update() { EnsureBaked(); }

// The keyword goes off together with the texture, so shaders do not keep the variant on for a
// released map.
void WorldAOBaker::OnDestroy() {
    if (bakedAOTexture) bakedAOTexture->Release();
    bakedAOTexture.reset();
    Shader::DisableKeyword(kAOKeyword);
}

}  // namespace game
