/*
 * Draws the full-screen effects on a camera's picture: glow around bright areas, colour fringes
 * with darkened borders, and edge smoothing. Each feature's Create registers the shaders and makes
 * its pass, AddRenderPasses queues it for a camera, OnCameraSetup notes the colour target and
 * Execute draws. The features cooperate through weak links: when the post chain will run, bloom
 * leaves its blurred texture for it instead of adding the glow itself, and the separate smoothing
 * pass stays out. Bloom therefore has to execute before the chain within a frame.
 */
#include "game/rendering/PostEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace game {

using engine::Vec4;
using namespace engine::render;

namespace {

const PropertyId kBloomThreshold("_BloomThreshold");
const PropertyId kBloomIntensity("_BloomIntensity");
const PropertyId kTempA("_MobileBloomTempA");
const PropertyId kTempB("_MobileBloomTempB");
const PropertyId kCAIntensity("_CAIntensity");
const PropertyId kVignetteColor("_VignetteColor");
const PropertyId kVignetteMask("_VignetteMask");
const PropertyId kPostFxTemp("_PostFxTemp");
const PropertyId kBloomTex("_BloomTex");
const PropertyId kFxaaTemp("_FxaaTemp");

// Blit fragments: the engine's full-screen stage gives v_UV; _MainTex is the source.
const char* kBloomCommon = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _BloomThreshold;
uniform float _BloomIntensity;
in vec2 v_UV;
float Brightness(vec3 c) { return max(c.r, max(c.g, c.b)); }
// Soft-knee threshold: a quadratic ramp of width 2k around the threshold t.
vec3 Prefilter(vec3 c) {
    float br = Brightness(c);
    float rq = clamp(br - _BloomThreshold.y, 0.0, _BloomThreshold.z);
    rq = _BloomThreshold.w * rq * rq;
    float contribution = max(rq, br - _BloomThreshold.x) / max(br, 0.0001);
    return c * contribution;
}
// Four bilinear taps cover a 4x4 block of the source: the downsample neither skips nor flickers.
vec3 Box4(vec2 uv) {
    vec2 t = _MainTex_TexelSize.xy;
    return (texture(_MainTex, uv + vec2(-t.x, -t.y)).rgb + texture(_MainTex, uv + vec2(t.x, -t.y)).rgb +
            texture(_MainTex, uv + vec2(-t.x, t.y)).rgb + texture(_MainTex, uv + vec2(t.x, t.y)).rgb) * 0.25;
}
// A 9-tap Gaussian in five bilinear taps.
vec3 Blur(vec2 dir) {
    vec2 o1 = dir * 1.3846153846 * _MainTex_TexelSize.xy;
    vec2 o2 = dir * 3.2307692308 * _MainTex_TexelSize.xy;
    return texture(_MainTex, v_UV).rgb * 0.2270270270 +
           (texture(_MainTex, v_UV + o1).rgb + texture(_MainTex, v_UV - o1).rgb) * 0.3162162162 +
           (texture(_MainTex, v_UV + o2).rgb + texture(_MainTex, v_UV - o2).rgb) * 0.0702702703;
}
)";

// Puts the shared uniforms and functions in front of a pass's main, which uses them without
// declaring them.
std::string BloomPass(const char* body) { return std::string(kBloomCommon) + body; }

// Averages first and applies the threshold to the mean, so a lone bright texel is diluted before
// it can start a glow.
const char* kPrefilter = "void main() { o_Color = vec4(Prefilter(Box4(v_UV)), 1.0); }\n";
// A Gaussian separates into a horizontal and a vertical pass: two passes of five fetches do the
// work of a full square of taps. Either one alone would smear the glow in one direction.
const char* kBlurH = "void main() { o_Color = vec4(Blur(vec2(1.0, 0.0)), 1.0); }\n";
const char* kBlurV = "void main() { o_Color = vec4(Blur(vec2(0.0, 1.0)), 1.0); }\n";
// Added onto the camera's colour by the pass's blend.
const char* kCombine =
    "void main() { o_Color = vec4(texture(_MainTex, v_UV).rgb * _BloomIntensity, 1.0); }\n";
const char* kCopy = "void main() { o_Color = vec4(texture(_MainTex, v_UV).rgb, 1.0); }\n";
// White wherever the prefilter lets anything through, the soft knee included: with a threshold of
// 1 and a knee of 0.5, brightness 0.6 already shows white.
const char* kMask = R"(void main() {
    vec3 c = texture(_MainTex, v_UV).rgb;
    o_Color = vec4(vec3(Brightness(Prefilter(c)) > 0.0 ? 1.0 : 0.0), 1.0);
}
)";

// Luma-edge smoothing in five taps: the centre and four bilinear taps half a texel out on the diagonals, each
// the mean of a 2x2 block around it. Where the blocks' luma spreads past the threshold the centre gives way
// to their mean, a 3x3 tent that turns a stair step into a ramp. A software rasteriser pays for every fetch
// of every pixel, branch or not: the two edge-following taps of the full filter cost more than they show. The
// plain sample comes back through cM for the passes after it.
const char* kFxaaBody = R"(
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 Fxaa(out vec3 cM) {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    cM = texture(_MainTex, v_UV).rgb;
    vec3 cNW = texture(_MainTex, v_UV + vec2(-t.x, t.y)).rgb;
    vec3 cNE = texture(_MainTex, v_UV + vec2(t.x, t.y)).rgb;
    vec3 cSW = texture(_MainTex, v_UV + vec2(-t.x, -t.y)).rgb;
    vec3 cSE = texture(_MainTex, v_UV + vec2(t.x, -t.y)).rgb;
    float lNW = Luma(cNW), lNE = Luma(cNE), lSW = Luma(cSW), lSE = Luma(cSE);
    float lMin = min(min(lNW, lNE), min(lSW, lSE));
    float lMax = max(max(lNW, lNE), max(lSW, lSE));
    // A block mean moves half as far as the step under it: the threshold is half the full filter's.
    float edge = smoothstep(0.5, 1.0, (lMax - lMin) / max(0.03125, lMax * 0.0625));
    return mix(cM, (cNW + cNE + cSW + cSE) * 0.25, edge);
}
)";
// Has to stand before kFxaaBody, which uses these names. kBloomCommon declares the same ones, so
// the two cannot be joined in one fragment.
const char* kFxaaHead = "uniform sampler2D _MainTex;\nuniform vec4 _MainTex_TexelSize;\nin vec2 v_UV;\n";
const char* kFxaaMain = "void main() { vec3 c; o_Color = vec4(Fxaa(c), 1.0); }\n";
// Everything after the bloom's blur in one full-screen pass: edge smoothing, chromatic aberration, the bloom
// added on and the vignette. Drawn as the camera's last copy onto the window where it can be.
const char* kUberMain = R"(
uniform float _CAIntensity;
uniform vec4 _VignetteColor;
uniform sampler2D _VignetteMask;
uniform sampler2D _BloomTex;
uniform float _BloomIntensity;

void main() {
    vec3 plain;
#ifdef _FXAA_ON
    vec3 color = Fxaa(plain);
#else
    plain = texture(_MainTex, v_UV).rgb;
    vec3 color = plain;
#endif
#ifdef _CA_ON
    // Red and blue pulled apart along the radius, growing with its square: the centre stays sharp. Taken as
    // a change from the plain sample, so the smoothed edges stay smooth where the split is small.
    vec2 r = v_UV - 0.5;
    vec2 d = r * dot(r, r) * 4.0 * _CAIntensity;
    color.r += texture(_MainTex, v_UV - d).r - plain.r;
    color.b += texture(_MainTex, v_UV + d).b - plain.b;
#endif
#ifdef _BLOOM_ON
    color += texture(_BloomTex, v_UV).rgb * _BloomIntensity;
#endif
#ifdef _VIGNETTE_ON
    float v = texture(_VignetteMask, v_UV).r;
    color = mix(_VignetteColor.rgb, color, mix(1.0, v, _VignetteColor.a));
#endif
    o_Color = vec4(color, 1.0);
}
)";

// Keeps the source's alpha, where kCopy writes 1.
const char* kPlainCopy = "void main() { o_Color = texture(_MainTex, v_UV); }\n";

// Passes differ only in name, fragment and blend. Opaque overwrites the target, while the additive
// blend given to Combine keeps the camera's picture under the glow.
ShaderPassDesc BlitPass(const char* name, std::string fragment, BlendMode blend = BlendMode::Opaque) {
    return {name, "", std::move(fragment), blend, CullMode::Off, false, false};
}

// A target worth drawing on: a texture with a size (a window minimised to nothing gives none).
bool UsableTarget(const CameraFrame& frame) {
    return frame.colorTarget && frame.targetDescriptor.width > 0 && frame.targetDescriptor.height > 0;
}

// Preview and reflection cameras get none of these effects, nor does a frame without a camera.
bool RenderedByGameCamera(const CameraFrame& frame) {
    return frame.camera && frame.camera->cameraType != CameraType::Preview &&
           frame.camera->cameraType != CameraType::Reflection;
}

// A shader already assigned in the settings wins over the lookup by name. The result may still be
// null after logging, and the callers then make no pass.
std::shared_ptr<Shader> FindOrLog(std::shared_ptr<Shader> shader, const char* name, const char* tag) {
    if (!shader) shader = Shader::Find(name);
    if (!shader) engine::LogError(std::string(tag) + " Не знайдено шейдер " + name);
    return shader;
}

}  // namespace

void RegisterPostEffectShaders() {
    // Each feature's Create calls this, so the later calls end here. All three must be present; if
    // one is missing, the whole set is created.
    if (Shader::Find("Hidden/MobileBloom") && Shader::Find("Hidden/PostFxUber") &&
        Shader::Find("Hidden/Fxaa"))
        return;
    {
        ShaderDesc d;
        d.name = "Hidden/MobileBloom";
        // Execute picks passes by the PASS_ constants, so this order has to agree with them.
        d.passes = {BlitPass("Prefilter", BloomPass(kPrefilter)),
                    BlitPass("BlurH", BloomPass(kBlurH)),
                    BlitPass("BlurV", BloomPass(kBlurV)),
                    BlitPass("Combine", BloomPass(kCombine), BlendMode::Additive),
                    BlitPass("Copy", BloomPass(kCopy)),
                    BlitPass("Mask", BloomPass(kMask))};
        d.properties = {{"_MainTex", PropertyType::Texture, Vec4(1.f)}};
        Shader::Create(std::move(d));
    }
    {
        ShaderDesc d;
        d.name = "Hidden/PostFxUber";
        d.passes = {BlitPass("Uber", std::string(kFxaaHead) + kFxaaBody + kUberMain),
                    BlitPass("Copy", std::string(kFxaaHead) + kPlainCopy)};
        d.properties = {{"_MainTex", PropertyType::Texture, Vec4(1.f)},
                        {"_BloomTex", PropertyType::Texture, Vec4(1.f)}};
        // These switch the #ifdef blocks of kUberMain; PostFxPass::Execute sets all four before
        // each draw.
        d.keywords = {PostFxPass::KW_CA, PostFxPass::KW_VIGNETTE, PostFxPass::KW_FXAA, PostFxPass::KW_BLOOM};
        Shader::Create(std::move(d));
    }
    {
        ShaderDesc d;
        d.name = "Hidden/Fxaa";
        d.passes = {BlitPass("Fxaa", std::string(kFxaaHead) + kFxaaBody + kFxaaMain)};
        d.properties = {{"_MainTex", PropertyType::Texture, Vec4(1.f)}};
        Shader::Create(std::move(d));
    }
}

bool WantsEdgeSmoothing() {
    // A level that asks for multisampling gets it on the camera's target where the device has it, and edge
    // smoothing in the post pass where it has not.
    return GraphicsSettings::ActivePipeline()->msaaSamples > 1 && !RenderTexture::SupportsMultisample();
}

Vec4 BloomThresholdVector(float threshold, float softKnee) {
    const float k = threshold * softKnee;
    return Vec4(threshold, threshold - k, 2.f * k, 0.25f / (k + 0.0001f));
}

// Halves the side once per step: 1920 with 2 gives 480. The clamp is needed because shifting an
// int by a negative or too large count is undefined, and the lower bound of 1 keeps a tiny view
// from asking for an empty texture.
int BloomTextureSide(int cameraSide, int downsample) {
    return std::max(1, cameraSide >> std::clamp(downsample, 0, 30));
}

// --- bloom ---

void MobileBloomFeature::Create() {
    RegisterPostEffectShaders();
    settings.shader = FindOrLog(settings.shader, "Hidden/MobileBloom", "[MobileBloom]");
    if (!settings.shader) return;
    auto material = std::make_shared<Material>(settings.shader, "MobileBloom");
    material->dontSave = true;
    m_Pass = std::make_unique<MobileBloomPass>(*this, std::move(material));
    // Copied once, unlike the settings Execute reads each frame: a changed event takes effect only
    // after another Create.
    m_Pass->renderPassEvent = settings.renderPassEvent;
}

void MobileBloomFeature::AddRenderPasses(PassQueue& queue, const CameraFrame& frame) {
    if (!m_Pass || !RenderedByGameCamera(frame)) return;
    if (!GraphicsSettings::ActivePipeline()->postProcessing) return;
    queue.EnqueuePass(m_Pass.get());
}

void MobileBloomFeature::Dispose() { m_Pass.reset(); }

// Used both when bloom adds the glow itself and when the chain does, so the glow has the same
// strength on either path.
float MobileBloomFeature::EffectiveIntensity() const {
    return settings.intensityOverdrive ? settings.intensity * settings.overdriveMultiplier
                                       : settings.intensity;
}

// Refers to the feature that owns it instead of copying its settings, so edits show in the next
// frame and the feature must outlive the pass.
MobileBloomPass::MobileBloomPass(const MobileBloomFeature& feature, std::shared_ptr<Material> material)
    : m_Settings(feature), m_Material(std::move(material)) {}

void MobileBloomPass::OnCameraSetup(const CameraFrame& frame) {
    m_Source = frame.colorTarget;
    // A glow nobody fetched must not pass to the next camera. It also covers the early returns in
    // Execute: after one of them the chain finds nothing to add.
    m_HandedOff = false;
}

// Gives the glow out once per hand-off. The texture itself stays in m_Result to be drawn into
// again in a later frame.
std::shared_ptr<RenderTexture> MobileBloomPass::TakeHandedOff() {
    if (!m_HandedOff) return nullptr;
    m_HandedOff = false;
    return m_Result;
}

void MobileBloomPass::Execute(const CameraFrame& frame) {
    Renderer* renderer = Renderer::Instance();
    if (!m_Material || !m_Source || !renderer || !UsableTarget(frame)) return;
    const MobileBloomFeature::Settings& s = m_Settings.settings;
    CommandBuffer& cmd = m_Cmd;
    cmd.Clear();
    RenderTextureDescriptor d = frame.targetDescriptor;
    // The glow is a flat, blurred picture, so depth, multisampling and mip levels would only cost
    // memory.
    d.depthBufferBits = 0;
    d.msaaSamples = 1;
    d.useMipMap = false;
    d.autoGenerateMips = false;
    d.colorFormat = RenderTextureFormat::Default;
    d.width = BloomTextureSide(d.width, s.downsample);
    d.height = BloomTextureSide(d.height, s.downsample);
    _lastW = d.width;
    _lastH = d.height;
    cmd.GetTemporaryRT(kTempA, d, FilterMode::Bilinear);
    cmd.GetTemporaryRT(kTempB, d, FilterMode::Bilinear);
    cmd.SetGlobalVector(kBloomThreshold, BloomThresholdVector(s.threshold, s.softKnee));
    const float intensity = m_Settings.EffectiveIntensity();
    cmd.SetGlobalFloat(kBloomIntensity, intensity);
    const RenderTargetIdentifier source(m_Source);
    using Mode = MobileBloomFeature::DebugMode;
    // Shows the mask in place of the picture; no blur runs in this mode.
    if (s.debugMode == Mode::BrightnessMask) {
        cmd.Blit(source, kTempA, m_Material, PASS_MASK);
        cmd.Blit(kTempA, source, m_Material, PASS_COPY);
    } else {
        cmd.Blit(source, kTempA, m_Material, PASS_PREFILTER);
        if (s.debugMode == Mode::PrefilterOnly) {
            cmd.Blit(kTempA, source, m_Material, PASS_COPY);
        } else {
            const auto chain = m_Settings.postChain.lock();
            // WillRun is also the test that queues the chain's pass, so the glow is held back only
            // when that pass is there to fetch it. The debug modes always draw to the camera
            // themselves, or their picture would be mixed with the chain's effects.
            const bool handOff = s.debugMode == Mode::Off && chain && chain->WillRun(frame);
            if (handOff) {
                // Kept past this command buffer for the chain's pass, which samples it.
                if (!m_Result || m_Result->width() != d.width || m_Result->height() != d.height) {
                    m_Result = std::make_shared<RenderTexture>(d);
                    m_Result->name = "_BloomTex";
                    m_Result->filterMode = FilterMode::Bilinear;
                    m_Result->Create();
                }
            }
            // A negative count means no blur.
            const int iterations = std::max(0, s.blurIterations);
            for (int i = 0; i < iterations; ++i) {
                cmd.Blit(kTempA, kTempB, m_Material, PASS_BLUR_H);
                const bool last = i + 1 == iterations;
                // Each round goes from A to B and back to A, except the last of a hand-off, which
                // ends directly in m_Result and saves a copy. Two rounds run A to B, B to A, A to
                // B, B to m_Result.
                if (handOff && last)
                    cmd.Blit(kTempB, RenderTargetIdentifier(m_Result), m_Material, PASS_BLUR_V);
                else
                    cmd.Blit(kTempB, kTempA, m_Material, PASS_BLUR_V);
            }
            if (handOff) {
                // Without a blur round nothing has been written to m_Result yet, so the
                // thresholded picture is copied there; otherwise the chain would add old contents.
                if (iterations == 0)
                    cmd.Blit(kTempA, RenderTargetIdentifier(m_Result), m_Material, PASS_COPY);
                m_HandedOff = true;
            } else {
                // Copy replaces the camera's picture with the bare glow, while Combine adds the
                // glow, scaled by the intensity, on top of it.
                cmd.Blit(kTempA, source, m_Material,
                         s.debugMode == Mode::BloomOnly ? PASS_COPY : PASS_COMBINE);
            }
        }
    }
    cmd.ReleaseTemporaryRT(kTempA);
    cmd.ReleaseTemporaryRT(kTempB);
    // At most one line a second, by unscaled time, so the log keeps coming while the game's time
    // is stopped.
    if (s.logStats && engine::Time::UnscaledTime() - m_LastLogTime > 1.0) {
        m_LastLogTime = engine::Time::UnscaledTime();
        static const char* kModes[] = {"Off", "BloomOnly", "PrefilterOnly", "BrightnessMask"};
        char line[256];
        // The mask by 3 keeps the index within the four mode names, and snprintf cuts a long line
        // at the buffer's size.
        std::snprintf(
            line, sizeof line, "[MobileBloom] src %dx%d → rt %dx%d  iters:%d  mode:%s  intensity:%.2f",
            frame.targetDescriptor.width, frame.targetDescriptor.height, d.width, d.height, s.blurIterations,
            kModes[static_cast<int>(s.debugMode) & 3], static_cast<double>(intensity));
        engine::Log(line);
    }
    renderer->Execute(cmd);
}

// --- chromatic aberration and vignette ---

void PostFxFeature::Create() {
    RegisterPostEffectShaders();
    settings.shader = FindOrLog(settings.shader, "Hidden/PostFxUber", "[PostFx]");
    if (!settings.shader) return;
    auto material = std::make_shared<Material>(settings.shader, "PostFxUber");
    material->dontSave = true;
    m_Pass = std::make_unique<PostFxPass>(*this, std::move(material));
    m_Pass->renderPassEvent = settings.renderPassEvent;
}

// At least one of the two effects has to be on. With both off, bloom adds its own glow and
// FxaaFeature smooths in its own pass, so this one answer settles which path all three features
// take.
bool PostFxFeature::WillRun(const CameraFrame& frame) const {
    return m_Pass && RenderedByGameCamera(frame) && GraphicsSettings::ActivePipeline()->postProcessing &&
           (settings.chromaticAberration.enabled || settings.vignette.enabled);
}

void PostFxFeature::AddRenderPasses(PassQueue& queue, const CameraFrame& frame) {
    if (WillRun(frame)) queue.EnqueuePass(m_Pass.get());
}

void PostFxFeature::Dispose() { m_Pass.reset(); }

PostFxPass::PostFxPass(const PostFxFeature& feature, std::shared_ptr<Material> material)
    : m_Settings(feature), m_Material(std::move(material)) {}

void PostFxPass::OnCameraSetup(const CameraFrame& frame) { m_Source = frame.colorTarget; }

void PostFxPass::Execute(const CameraFrame& frame) {
    Renderer* renderer = Renderer::Instance();
    if (!m_Material || !m_Source || !renderer || !UsableTarget(frame)) return;
    const PostFxFeature::Settings& s = m_Settings.settings;
    Material& m = *m_Material;
    // Set afresh each frame, as the settings may change between frames. The values go onto the
    // material and not into a command buffer, because the window path below returns without
    // recording any commands.
    m.SetKeyword(KW_CA, s.chromaticAberration.enabled);
    m.SetKeyword(KW_VIGNETTE, s.vignette.enabled);
    m.SetKeyword(KW_FXAA, WantsEdgeSmoothing());
    m.SetFloat(kCAIntensity, s.chromaticAberration.intensity);
    const auto& v = s.vignette;
    // Opacity travels in the alpha channel: the shader uses it to weaken the mask, so 0 leaves the
    // picture unchanged and 1 applies the mask in full.
    m.SetColor(kVignetteColor, Vec4(v.color.x, v.color.y, v.color.z, v.opacity));
    const int w = frame.targetDescriptor.width, h = frame.targetDescriptor.height;
    if (s.vignette.enabled) {
        UpdateVignetteMask(v, h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.f);
        m.SetTexture(kVignetteMask, ShaderTexture(m_VignetteMask));
    }

    std::shared_ptr<RenderTexture> glow;
    float glowIntensity = 0.f;
    // The bloom feature may be gone or may have no pass; then the glow stays null and its block in
    // the shader is switched off.
    if (const auto b = m_Settings.bloom.lock(); b && b->pass()) {
        glow = b->pass()->TakeHandedOff();
        glowIntensity = b->EffectiveIntensity();
    }
    m.SetKeyword(KW_BLOOM, glow != nullptr);
    // Set even without a glow, so that the material does not keep the texture of an earlier frame.
    m.SetTexture(kBloomTex, glow ? ShaderTexture(glow) : ShaderTexture());
    m.SetFloat(kBloomIntensity, glowIntensity);

    // Onto the window as the camera's last copy: the whole chain costs one full-screen pass.
    if (frame.resolvesToWindow) {
        renderer->TakeOverWindowResolve(m_Material, PASS_UBER);
        return;
    }
    CommandBuffer& cmd = m_Cmd;
    cmd.Clear();
    RenderTextureDescriptor d = frame.targetDescriptor;
    d.depthBufferBits = 0;
    d.msaaSamples = 1;
    d.useMipMap = false;
    d.autoGenerateMips = false;
    cmd.GetTemporaryRT(kPostFxTemp, d, FilterMode::Bilinear);
    const RenderTargetIdentifier source(m_Source);
    // A pass cannot sample the texture it draws into, so the effects go to a temporary target and
    // a plain copy brings them back.
    cmd.Blit(source, kPostFxTemp, m_Material, PASS_UBER);
    cmd.Blit(kPostFxTemp, source, m_Material, PASS_COPY);
    cmd.ReleaseTemporaryRT(kPostFxTemp);
    renderer->Execute(cmd);
}

// Returns how much of the picture remains at a point: 1 leaves it as it is, 0 gives way to the
// vignette colour entirely. At the centre both distances are 0 and the result is 1.
float VignetteFactor(const VignetteSettings& v, float aspect, engine::Vec2 uv) {
    float dx = std::abs(uv.x - v.center.x) * v.intensity;
    float dy = std::abs(uv.y - v.center.y) * v.intensity;
    // Roundness makes the falloff round on screen; the stretch is then scaled back so that the corners lie
    // as far out as on a square view, and a wider phone gets corners of the same darkness, not darker sides.
    const float stretch = 1.f + (std::max(aspect, 1e-3f) - 1.f) * v.roundness;
    // Keeps the two squared axis scales adding up to 2, as on a square view. With aspect 2 and
    // roundness 1 the stretch is 2 and this is about 0.632, so the scales are 1.265 and 0.632,
    // with squares 1.6 and 0.4.
    const float toCorner = std::sqrt(2.f / (stretch * stretch + 1.f));
    dx *= stretch * toCorner;
    dy *= toCorner;
    // Runs from 6 at roundness 0 to 1 at roundness 1. A distance of 0.5 stays 0.5 with power 1 but
    // drops to about 0.016 with power 6, which pushes the darkening out to the borders and makes
    // its shape boxier.
    const float power = (1.f - v.roundness) * 6.f + v.roundness;
    dx = std::pow(std::clamp(dx, 0.f, 1.f), power);
    dy = std::pow(std::clamp(dy, 0.f, 1.f), power);
    // The clamp keeps the base from going below 0, where a fractional power has no real value. A
    // higher smoothness darkens sooner, and 0 gives 1 everywhere, which is no vignette.
    return std::pow(std::clamp(1.f - (dx * dx + dy * dy), 0.f, 1.f), v.smoothness * 5.f);
}

// The falloff is smooth, so a small mask read with bilinear filtering matches it; drawn again only when the
// settings or the view's shape change.
void PostFxPass::UpdateVignetteMask(const VignetteSettings& v, float aspect) {
    // Holds everything VignetteFactor depends on. Colour and opacity are absent because they reach
    // the shader as a uniform, so changing them needs no new mask; a new input to the formula has
    // to be added here too.
    const std::array<float, 6> key{v.center.x, v.center.y, v.intensity, v.smoothness, v.roundness, aspect};
    if (m_VignetteMask && key == m_VignetteKey) return;
    m_VignetteKey = key;
    constexpr int kSide = kVignetteMaskSide;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide * kSide));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Samples at texel centres, where bilinear filtering returns exactly the stored value;
            // without the half texel the vignette would sit slightly off centre.
            const engine::Vec2 uv((static_cast<float>(x) + 0.5f) / kSide,
                                  (static_cast<float>(y) + 0.5f) / kSide);
            pixels[static_cast<std::size_t>(y * kSide + x)] =
                static_cast<std::uint8_t>(std::lround(VignetteFactor(v, aspect, uv) * 255.f));
        }
    }
    // Redraws into the existing texture when there is one, so dragging a setting does not create a
    // texture per change.
    if (m_VignetteMask)
        m_VignetteMask->Update(0, 0, kSide, kSide, pixels.data());
    else
        m_VignetteMask = Texture::CreateR8(kSide, kSide, pixels.data());
}

// --- edge smoothing ---

class FxaaFeature::Pass final : public RenderPass {
public:
    explicit Pass(std::shared_ptr<Material> m) : material(std::move(m)) {
        // A late slot, so that the smoothing works on a picture that already has its post effects.
        renderPassEvent = RenderPassEvent::AfterRenderingPostProcessing;
    }
    void OnCameraSetup(const CameraFrame& frame) override { source = frame.colorTarget; }
    void Execute(const CameraFrame& frame) override {
        Renderer* renderer = Renderer::Instance();
        if (!material || !source || !renderer || !UsableTarget(frame)) return;
        // As the camera's last copy onto the window it costs one full-screen pass, not a copy out and back.
        if (frame.resolvesToWindow) {
            renderer->TakeOverWindowResolve(material, 0);
            return;
        }
        RenderTextureDescriptor d = frame.targetDescriptor;
        d.depthBufferBits = 0;
        d.msaaSamples = 1;
        CommandBuffer& cmd = _cmd;
        cmd.Clear();
        cmd.GetTemporaryRT(kFxaaTemp, d, FilterMode::Bilinear);
        // Copies first and filters on the way back, so the filter reads the untouched copy while
        // it writes to the camera's target.
        cmd.Blit(source, kFxaaTemp);
        cmd.Blit(kFxaaTemp, source, material, 0);
        cmd.ReleaseTemporaryRT(kFxaaTemp);
        renderer->Execute(cmd);
    }
    std::shared_ptr<Material> material;
    std::shared_ptr<RenderTexture> source;
    CommandBuffer _cmd{"Fxaa"};  // refilled each frame in the room it kept
};

// Constructor and destructor are defined here because the unique_ptr to Pass needs the complete
// class, which exists only in this source file.
FxaaFeature::FxaaFeature() = default;
FxaaFeature::~FxaaFeature() = default;

void FxaaFeature::Create() {
    RegisterPostEffectShaders();
    auto shader = Shader::Find("Hidden/Fxaa");
    // Leaves _pass empty without logging, and AddRenderPasses then queues nothing.
    if (!shader) return;
    _pass = std::make_unique<Pass>(std::make_shared<Material>(shader, "Fxaa"));
}

void FxaaFeature::AddRenderPasses(PassQueue& queue, const CameraFrame& frame) {
    if (!_pass || !RenderedByGameCamera(frame)) return;
    // The pipeline's postProcessing switch is not asked here: with it off the chain does not run,
    // and this pass still smooths the edges.
    if (!WantsEdgeSmoothing()) return;
    // The post chain smooths in its last copy when it runs.
    if (const auto chain = postChain.lock(); chain && chain->WillRun(frame)) return;
    queue.EnqueuePass(_pass.get());
}

void FxaaFeature::Dispose() { _pass.reset(); }

}  // namespace game
