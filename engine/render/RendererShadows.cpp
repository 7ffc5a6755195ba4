// Sun shadows: one depth map from the main directional light, fitted around the part of the camera's view
// that lies within the pipeline's shadow distance, read by the lit shader when "_SHADOWS_ON" is set.
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render {

namespace {

const PropertyId kShadowMap("_ShadowMap");
const PropertyId kWorldToShadow("_WorldToShadow");
const PropertyId kShadowParams("_ShadowParams");
const PropertyId kShadowNormalOffset("_ShadowNormalOffset");
constexpr const char* kShadowKeyword = "_SHADOWS_ON";
constexpr float kShadowStrength = 0.72f;  // the ambient term keeps shadowed ground readable
constexpr float kCasterReach = 120.f;     // metres behind the fitted sphere still cast into it

int CasterPass(const Shader& shader) {
    for (int p = 0; p < shader.passCount(); ++p) {
        if (shader.pass(p).name == "ShadowCaster") return p;
    }
    return -1;
}

const PropertyId kOpacity("_Opacity");
const PropertyId kBaseColor("_BaseColor");

// A material whose caster pass would keep every texel: no cutout, no fade, no texture alpha to read, the
// usual culling. Its depth is the same from the plain depth program.
bool CastsLikeDepthOnly(const Material& m, int pass) {
    if (m.IsTransparent() || m.IsKeywordEnabled("_ALPHATEST_ON") || m.mainTexture()) return false;
    if (m.HasProperty(kOpacity) && m.GetFloat(kOpacity) < 0.999f) return false;
    if (m.HasProperty(kBaseColor) && m.GetVector(kBaseColor).w < 0.999f) return false;
    return m.StateForPass(pass).cull == CullMode::Back;
}

bool InsideLightBox(const Mat4& lightView, float radius, float depth, const Bounds& b) {
    // The light's projection is an axis-aligned box in light space; test the box of the bounds' corners.
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner =
            b.center + Vec3((i & 1) ? b.extents.x : -b.extents.x, (i & 2) ? b.extents.y : -b.extents.y,
                            (i & 4) ? b.extents.z : -b.extents.z);
        const Vec3 p = Vec3(lightView * Vec4(corner, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return hi.x >= -radius && lo.x <= radius && hi.y >= -radius && lo.y <= radius && hi.z >= -depth &&
           lo.z <= 0.f;
}

}  // namespace

ShadowFit FitShadowToView(const Mat4& cameraView, const Mat4& cameraProjection, float nearPlane,
                          float farPlane, float shadowDistance, const Vec3& lightDirection, int resolution) {
    ShadowFit fit;
    const float reach = std::min(shadowDistance, farPlane);
    if (reach <= nearPlane || resolution <= 0) return fit;
    // The view frustum's corners, with the far ones pulled in to the shadow distance (depth is linear along
    // every corner ray).
    const Mat4 inv = glm::inverse(cameraProjection * cameraView);
    const float t = (reach - nearPlane) / std::max(farPlane - nearPlane, 1e-4f);
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 1.f : -1.f, y = (i & 2) ? 1.f : -1.f;
        Vec4 n = inv * Vec4(x, y, -1.f, 1.f);
        Vec4 f = inv * Vec4(x, y, 1.f, 1.f);
        const Vec3 nearPoint = Vec3(n) / n.w, farPoint = Vec3(f) / f.w;
        corners[static_cast<std::size_t>(i)] = nearPoint;
        corners[static_cast<std::size_t>(i + 4)] = nearPoint + (farPoint - nearPoint) * t;
    }
    Vec3 center(0.f);
    for (const Vec3& c : corners) center += c / 8.f;
    float radius = 0.f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    // A sphere does not change size as the camera turns; whole metres keep the texel size steady too.
    radius = std::max(1.f, std::ceil(radius));

    Vec3 dir = glm::length(lightDirection) > 1e-5f ? glm::normalize(lightDirection) : Vec3(0.f, -1.f, 0.f);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0.f, 0.f, 1.f) : Vec3(0.f, 1.f, 0.f);
    Mat4 view = glm::lookAt(Vec3(0.f), dir, up);
    // Snap the centre to whole texels in light space, so still geometry does not shimmer as the camera moves.
    const float texel = 2.f * radius / static_cast<float>(resolution);
    Vec3 c = Vec3(view * Vec4(center, 1.f));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float depth = 2.f * radius + kCasterReach;
    // Light space with the sphere's centre on the axis and the near plane kCasterReach before the sphere.
    view = glm::translate(Mat4(1.f), -Vec3(c.x, c.y, c.z + radius + kCasterReach)) * view;
    fit.view = view;
    fit.projection = glm::ortho(-radius, radius, -radius, radius, 0.f, depth);
    fit.radius = radius;
    fit.depth = depth;
    fit.texelWorld = texel;
    fit.valid = true;
    return fit;
}

void Renderer::RenderShadows(Camera& camera, const Mat4& cameraView, const Mat4& cameraProjection) {
    const PipelineSettings& pipeline = *_activePipeline;
    Light* sun = Light::Main();
    const float shadowDistance = pipeline.shadowDistance * std::max(camera.shadowDistanceScale, 0.f);
    const bool wanted = shadowDistance > 0.f && pipeline.shadowResolution > 0 && sun &&
                        sun->intensity > 0.f && camera.cameraType != CameraType::Preview &&
                        camera.cameraType != CameraType::Reflection;
    Shader::DisableKeyword(kShadowKeyword);
    if (!wanted) return;
    if (!RenderTexture::SupportsFormat(RenderTextureFormat::Depth)) {
        if (!_shadowFormatWarned) {
            LogTo(LogLevel::Warning, "render",
                  "Renderer: depth textures are not renderable here; no sun shadows");
            _shadowFormatWarned = true;
        }
        return;
    }
    const int res = std::clamp(pipeline.shadowResolution, 64, 4096);
    const ShadowFit fit = FitShadowToView(cameraView, cameraProjection, camera.nearClipPlane,
                                          camera.farClipPlane, shadowDistance, sun->Direction(), res);
    if (!fit.valid) return;
    // A new size (the quality level changed) or a lost device makes the map anew.
    if (!_shadowMap || _shadowMap->width() != res || !_shadowMap->IsCreated()) {
        _shadowMap = std::make_shared<RenderTexture>(res, res, 24, RenderTextureFormat::Depth);
        _shadowMap->name = "_SunShadowMap";
        // Sampled through the device's compare, which also blends the four nearest answers.
        _shadowMap->filterMode = FilterMode::Bilinear;
        _shadowMap->depthCompare = true;
        if (!_shadowMap->Create()) {
            _shadowMap.reset();
            return;
        }
    }

    if (!_depthCaster) {
        if (auto depthOnly = Shader::Find("Hidden/ShadowDepth")) {
            _depthCaster = std::make_shared<Material>(std::move(depthOnly), "ShadowDepth");
        }
    }
    _casters.clear();
    // Room for every renderer's sub-meshes, as the camera's lists have: grown with the renderers made at the
    // load, not on the frame a new peak of casters falls inside the light's box.
    const std::size_t room = RendererComponent::Existing() * 4;
    if (_casters.capacity() < room) _casters.reserve(room);
    for (RendererComponent* r : RendererComponent::Enabled()) {
        if (!r->IsActiveAndEnabled() || r->sharedMaterials.empty()) continue;
        if (!(camera.cullingMask & (1u << (static_cast<unsigned>(r->gameObject().layer) & 31u)))) continue;
        if (!InsideLightBox(fit.view, fit.radius, fit.depth, r->bounds())) continue;
        Mesh* mesh = r->PrepareMesh(camera);
        if (!mesh) continue;
        const int subs = mesh->subMeshCount();
        const Mat4 model = r->DrawMatrix();
        bool joinable = false;  // the last caster is this renderer's, drawn depth-only
        for (int s = 0; s < subs; ++s) {
            const std::size_t mi =
                std::min<std::size_t>(static_cast<std::size_t>(s), r->sharedMaterials.size() - 1);
            Material* m = r->sharedMaterials[mi].get();
            if (!m || !m->shader()) continue;
            const int pass = CasterPass(*m->shader());
            if (pass < 0) continue;
            const SubMesh range = mesh->GetSubMesh(s);
            if (range.indexCount == 0) continue;
            if (_depthCaster && CastsLikeDepthOnly(*m, pass)) {
                // The depth-only program draws every opaque paint alike: a run of them in the index
                // buffer is one draw.
                if (joinable) {
                    ShadowCaster& last = _casters.back();
                    if (last.range.topology == range.topology &&
                        last.range.firstIndex + last.range.indexCount == range.firstIndex) {
                        last.range.indexCount += range.indexCount;
                        continue;
                    }
                }
                _casters.push_back(ShadowCaster{mesh, range, _depthCaster.get(), 0, model});
                joinable = true;
            } else {
                _casters.push_back(ShadowCaster{mesh, range, m, pass, model});
                joinable = false;
            }
        }
    }

    BindTarget(ResolveTarget(_shadowMap));
    _device->SetViewport(0, 0, res, res);
    _device->SetScissor(false, 0, 0, 0, 0);
    _device->Clear(false, Vec4(0.f), true, 1.f);
    SetCameraGlobals(fit.view, fit.projection, Vec3(glm::inverse(fit.view)[3]));
    for (const ShadowCaster& d : _casters) {
        if (DrawRange(*d.mesh, d.range, *d.material, d.pass, d.model, 3)) ++_stats.shadowCasters;
    }

    // Clip space to texture space: x, y and depth all from -1..1 to 0..1.
    const Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
    Shader::SetGlobalTexture(kShadowMap, _shadowMap);
    Shader::SetGlobalMatrix(kWorldToShadow, bias * fit.projection * fit.view);
    // About two texels of depth in 0..1 units; the shader grows it on slopes.
    const float depthBias = 1.5f * fit.texelWorld / fit.depth;
    Shader::SetGlobalVector(kShadowParams,
                            Vec4(kShadowStrength, 1.f / static_cast<float>(res), depthBias, shadowDistance));
    Shader::SetGlobalFloat(kShadowNormalOffset, fit.texelWorld * 1.5f);
    Shader::EnableKeyword(kShadowKeyword);
}

}  // namespace engine::render
