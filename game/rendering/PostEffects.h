#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/math/MathTypes.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderPass.h"

namespace engine::render {
class Material;
class Shader;
class Texture;
}  // namespace engine::render

namespace game {

// Registers "Hidden/MobileBloom", "Hidden/PostFxUber" and "Hidden/Fxaa" (once per process).
void RegisterPostEffectShaders();

// Whether the active pipeline asks for anti-aliasing (its multisample count is above 1).
bool WantsEdgeSmoothing();

// The soft-knee threshold the bloom prefilter reads: (t, t - k, 2k, 0.25 / (k + 0.0001)), k = t x knee.
engine::Vec4 BloomThresholdVector(float threshold, float softKnee);
// A bloom texture side: the camera's shifted right by `downsample`, at least 1.
int BloomTextureSide(int cameraSide, int downsample);

class MobileBloomFeature;
class PostFxFeature;

class MobileBloomPass final : public engine::render::RenderPass {
public:
    static constexpr int PASS_PREFILTER = 0;
    static constexpr int PASS_BLUR_H = 1;
    static constexpr int PASS_BLUR_V = 2;
    static constexpr int PASS_COMBINE = 3;
    static constexpr int PASS_COPY = 4;
    static constexpr int PASS_MASK = 5;

    MobileBloomPass(const MobileBloomFeature& feature, std::shared_ptr<engine::render::Material> material);
    void OnCameraSetup(const engine::render::CameraFrame& frame) override;
    void Execute(const engine::render::CameraFrame& frame) override;
    // What the last Execute did, for the stats line and tests.
    int lastWidth() const { return _lastW; }
    int lastHeight() const { return _lastH; }
    // The blurred glow of this frame when the post chain adds it on (then this pass drew no combine); null
    // otherwise, and once taken.
    std::shared_ptr<engine::render::RenderTexture> TakeHandedOff();

private:
    const MobileBloomFeature& m_Settings;
    std::shared_ptr<engine::render::Material> m_Material;
    std::shared_ptr<engine::render::RenderTexture> m_Source;
    std::shared_ptr<engine::render::RenderTexture> m_Result;  // kept from frame to frame at the bloom's size
    engine::render::CommandBuffer m_Cmd{"MobileBloom"};       // refilled each frame in the room it kept
    bool m_HandedOff = false;
    double m_LastLogTime = -1e9;
    int _lastW = 0, _lastH = 0;
};

// A cheap bloom at a fraction of the camera's size, blended onto its colour before post-processing.
class MobileBloomFeature final : public engine::render::RendererFeature {
public:
    enum class DebugMode { Off = 0, BloomOnly = 1, PrefilterOnly = 2, BrightnessMask = 3 };
    struct Settings {
        engine::render::RenderPassEvent renderPassEvent =
            engine::render::RenderPassEvent::BeforeRenderingPostProcessing;
        float threshold = 0.75f;
        float softKnee = 0.5f;
        float intensity = 1.f;
        int downsample = 2;
        int blurIterations = 2;
        DebugMode debugMode = DebugMode::Off;
        bool intensityOverdrive = false;
        float overdriveMultiplier = 1.f;
        bool logStats = false;
        std::shared_ptr<engine::render::Shader> shader;
    };
    Settings settings;

    void Create() override;
    void AddRenderPasses(engine::render::PassQueue& queue, const engine::render::CameraFrame& frame) override;
    void Dispose() override;
    MobileBloomPass* pass() const { return m_Pass.get(); }
    float EffectiveIntensity() const;
    // When this chain runs for the camera, it adds the glow in its own pass: one full-screen blend fewer.
    std::weak_ptr<PostFxFeature> postChain;

private:
    std::unique_ptr<MobileBloomPass> m_Pass;
};

class PostFxFeature;

struct VignetteSettings {
    bool enabled = true;
    engine::Vec4 color{0.f, 0.f, 0.f, 1.f};
    float opacity = 1.f;
    engine::Vec2 center{0.5f, 0.5f};
    float intensity = 0.9f;
    float smoothness = 0.3f;
    float roundness = 1.f;
};
// The vignette's strength at a screen position (0..1 across the view): 1 leaves the colour, 0 is all
// vignette.
float VignetteFactor(const VignetteSettings& v, float aspect, engine::Vec2 uv);

class PostFxPass final : public engine::render::RenderPass {
public:
    static constexpr int PASS_UBER = 0;
    static constexpr int PASS_COPY = 1;
    static constexpr const char* KW_CA = "_CA_ON";
    static constexpr const char* KW_VIGNETTE = "_VIGNETTE_ON";
    static constexpr const char* KW_FXAA = "_FXAA_ON";    // smooths edges as it goes
    static constexpr const char* KW_BLOOM = "_BLOOM_ON";  // adds the bloom's glow

    PostFxPass(const PostFxFeature& feature, std::shared_ptr<engine::render::Material> material);
    void OnCameraSetup(const engine::render::CameraFrame& frame) override;
    void Execute(const engine::render::CameraFrame& frame) override;
    engine::render::Material* material() const { return m_Material.get(); }
    static constexpr int kVignetteMaskSide = 128;

private:
    void UpdateVignetteMask(const VignetteSettings& v, float aspect);
    const PostFxFeature& m_Settings;
    std::shared_ptr<engine::render::Material> m_Material;
    std::shared_ptr<engine::render::RenderTexture> m_Source;
    engine::render::CommandBuffer m_Cmd{"PostFxUber"};  // refilled each frame in the room it kept
    // The vignette's falloff by screen position, read in one fetch where two powers a pixel cost more.
    std::shared_ptr<engine::render::Texture> m_VignetteMask;
    std::array<float, 6> m_VignetteKey{};
};

// Chromatic aberration, a vignette, the bloom's glow and edge smoothing in one full-screen pass, drawn as the
// camera's copy onto the window when it has one; not enqueued when both the aberration and vignette are off.
class PostFxFeature final : public engine::render::RendererFeature {
public:
    struct ChromaticAberrationSettings {
        bool enabled = true;
        float intensity = 0.015f;
    };
    using VignetteSettings = game::VignetteSettings;
    struct Settings {
        engine::render::RenderPassEvent renderPassEvent =
            engine::render::RenderPassEvent::BeforeRenderingPostProcessing;
        ChromaticAberrationSettings chromaticAberration;
        VignetteSettings vignette;
        std::shared_ptr<engine::render::Shader> shader;
    };
    Settings settings;

    void Create() override;
    void AddRenderPasses(engine::render::PassQueue& queue, const engine::render::CameraFrame& frame) override;
    void Dispose() override;
    PostFxPass* pass() const { return m_Pass.get(); }
    bool WillRun(const engine::render::CameraFrame& frame) const;  // enqueued for this camera
    // The bloom whose glow this pass adds on when it hands it over.
    std::weak_ptr<MobileBloomFeature> bloom;

private:
    std::unique_ptr<PostFxPass> m_Pass;
};

// Edge smoothing after everything else, for levels that ask for anti-aliasing when the post chain does not
// run (the chain smooths in its own last copy).
class FxaaFeature final : public engine::render::RendererFeature {
public:
    FxaaFeature();
    ~FxaaFeature() override;
    void Create() override;
    void AddRenderPasses(engine::render::PassQueue& queue, const engine::render::CameraFrame& frame) override;
    void Dispose() override;
    std::weak_ptr<PostFxFeature> postChain;

private:
    class Pass;
    std::unique_ptr<Pass> _pass;
};

}  // namespace game
