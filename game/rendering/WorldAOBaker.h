#pragma once
#include <memory>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace engine::render {
class Camera;
class Material;
class MeshRenderer;
}  // namespace engine::render

namespace game {

class VisualProfile;

enum class AOResolution : int {
    Res128 = 128,
    Res256 = 256,
    Res512 = 512,
    Res1024 = 1024,
    Res2048 = 2048,
    Res4096 = 4096
};

// Registers "Korvanth/WorldAOCapture" and "Hidden/WorldAOBlur" (once per process).
void RegisterWorldAOShaders();

// Bakes a top-down height map of the level once per enable and publishes it, blurred, to the world shaders,
// which darken the ground near walls and vehicles with it. The bake runs at the first frame after enabling,
// so the renderers built with the scene are all in it.
class WorldAOBaker final : public engine::Component {
public:
    static constexpr engine::render::RenderTextureFormat PreferredAOTextureFormat =
        engine::render::RenderTextureFormat::R8;
    static constexpr engine::render::RenderTextureFormat FallbackAOTextureFormat =
        engine::render::RenderTextureFormat::ARGB32;
    static constexpr int CaptureDepthBufferBits = 24;
    static inline bool warnedUnsupportedR8 = false;
    static void ResetStatics() { warnedUnsupportedR8 = false; }

    engine::Ref<engine::render::Camera> bakeCamera;
    engine::Vec3 worldCenter{0.f};
    float orthoSize = 256.f;
    float captureHeight = 200.f;
    float captureDepth = 400.f;
    float autoFitPadding = 5.f;
    AOResolution textureResolution = AOResolution::Res512;
    std::shared_ptr<engine::render::Material> blurMaterial;
    int blurPasses = 2;
    std::shared_ptr<engine::render::Material> depthCaptureMaterial;
    float aoRadius = 4.f;
    float aoBias = 0.5f;
    float aoStrength = 0.7f;
    float aoNormalOffset = 1.5f;
    float aoSampleRadius = 0.5f;
    float aoFalloff = 10.f;
    std::vector<engine::Ref<engine::GameObject>> bakeRoots;
    std::vector<engine::Ref<engine::GameObject>> excludeObjects;
    bool debugAO = false;
    bool autoFitBeforeBake =
        false;  // fit the capture volume to the scene at each bake (scenes built in code)
    std::shared_ptr<engine::render::RenderTexture> bakedAOTexture;

    void BakeAO();
    void ApplyProfile(const VisualProfile* profile);
    void ApplyAOTweaks();
    void AutoFitBounds();
    int lastCapturedCount() const { return _lastCaptured; }

    static engine::render::RenderTextureFormat ResolveAOTextureFormat();
    // The same decision for a device that does or does not render R8.
    static engine::render::RenderTextureFormat ResolveAOTextureFormat(bool r8Supported);

private:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void EnsureBaked();
    std::vector<engine::render::MeshRenderer*> CollectRenderers() const;
    static std::vector<engine::render::MeshRenderer*> CollectFromRoots(
        const std::vector<engine::Ref<engine::GameObject>>& roots);
    std::shared_ptr<engine::render::RenderTexture> CreateAOTexture(int depthBufferBits,
                                                                   const char* textureName);

    bool _bakeRequested = false;
    int _lastCaptured = 0;
};

}  // namespace game
