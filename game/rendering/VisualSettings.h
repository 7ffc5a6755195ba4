#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"

namespace engine {
class AssetReader;
}
namespace engine::render {
class Light;
class Material;
class Skybox;
class Texture;
}  // namespace engine::render

namespace game {

// A scene's look: linear fog, the sky gradient, the sun's direction, intensity and colour temperature, skybox
// exposure and atmosphere, and the settings of the ambient-occlusion bake. One file per look in
// content/defs/visual_profiles.
class VisualProfile final : public engine::Asset {
public:
    std::shared_ptr<engine::render::Texture> cloudTexture;  // for the world shaders; none: not set
    float fogStart = 0.f;
    float fogEnd = 100.f;
    float fogHeight = 0.f;
    engine::Vec4 fogColor{0.6f, 0.7f, 0.9f, 1.f};  // the fog colour of this renderer; the horizon when unset
    engine::Vec4 skyColorBottom{0.3f, 0.4f, 0.6f, 1.f};
    engine::Vec4 skyColorHorizon{0.6f, 0.7f, 0.9f, 1.f};
    engine::Vec4 skyColorZenith{0.1f, 0.2f, 0.5f, 1.f};
    std::shared_ptr<engine::render::Texture> skyCloudTexture;  // four layers, one per channel R, G, B, A
    float skyCloudHorizonFade = 2.f;
    engine::Vec4 skyCloudColorR{1.f, 1.f, 1.f, 1.f};
    engine::Vec4 skyCloudColorG{0.9f, 0.95f, 1.f, 1.f};
    engine::Vec4 skyCloudColorB{0.7f, 0.8f, 1.f, 1.f};
    engine::Vec4 skyCloudColorA{1.f, 1.f, 1.f, 1.f};
    float skyCloudIntensityR = 1.f;
    float skyCloudIntensityG = 1.f;
    float skyCloudIntensityB = 1.f;
    float skyCloudIntensityA = 1.f;
    float sunPitch = 45.f;
    float sunYaw = 0.f;
    float zenithIntensity = 1.5f;
    float horizonIntensity = 0.1f;
    float zenithTemp = 5800.f;
    float horizonTemp = 2000.f;
    float dayExposure = 1.3f;
    float nightExposure = 0.2f;
    float zenithAtmosphere = 1.f;
    float horizonAtmosphere = 1.2f;
    engine::Vec4 skyTint{0.5f, 0.5f, 0.5f, 1.f};
    engine::Vec4 groundTint{0.368f, 0.368f, 0.368f, 1.f};
    int aoResolution = 512;
    float aoRadius = 4.f;
    float aoBias = 0.5f;
    float aoFalloff = 10.f;
    float aoStrength = 0.7f;
    float aoNormalOffset = 1.5f;
    bool debugAO = false;

    // Negative fog distances and an end at or before the start are reported (file, field, reason); the start
    // is kept and the end put the default 100 m beyond it. Textures name a generated sprite ("sky_clouds");
    // one that is missing is reported and left unset.
    static std::shared_ptr<VisualProfile> Parse(const engine::AssetReader& reader);
};

// A tiling texture drawn by the content tools (content/sprites/NAME.json, "clouds" or "noise"), with
// mipmaps, shared by every caller; null when it was not generated.
std::shared_ptr<engine::render::Texture> GeneratedTexture(const std::string& name);

// The global keyword shaders branch on by quality: exactly one of the four is on.
struct QualityKeywords {
    static constexpr std::array<const char*, 4> AllKeywords = {"_LOW_QUALITY", "_MEDIUM_QUALITY",
                                                               "_HIGH_QUALITY", "_ULTRA_QUALITY"};
    static void ApplyCurrent();
    static void Apply(int qualityLevel);  // out of range: nothing changes
    static const char* ResolveKeyword(const std::string& levelName);
};

// Fog, the sky gradient and cloud globals, and the two generated sky materials (the scene's and a camera's
// tonemapped one) with their clouds, exposure and atmosphere, which follow the sun.
class AtmosphereController final : public engine::Component {
public:
    std::shared_ptr<engine::render::Texture> cloudTexture;
    float fogStart = 0.f;
    float fogEnd = 100.f;
    float fogHeight = 0.f;
    engine::Vec4 fogColor{0.6f, 0.7f, 0.9f, 1.f};
    engine::Vec4 skyColorBottom{0.3f, 0.4f, 0.6f, 1.f};
    engine::Vec4 skyColorHorizon{0.6f, 0.7f, 0.9f, 1.f};
    engine::Vec4 skyColorZenith{0.1f, 0.2f, 0.5f, 1.f};
    engine::Ref<engine::Transform> sun;
    float dayExposure = 1.3f;
    float nightExposure = 0.2f;
    float zenithAtmosphere = 1.f;
    float horizonAtmosphere = 1.2f;
    engine::Vec4 skyTint{0.5f, 0.5f, 0.5f, 1.f};
    engine::Vec4 groundTint{0.368f, 0.368f, 0.368f, 1.f};
    engine::Ref<engine::render::Skybox>
        targetSkyboxComponent;  // a camera's sky; found in the scene when empty

    void ApplyProfile(const VisualProfile* profile);
    void ApplyProfile(std::shared_ptr<const VisualProfile> profile);
    void UpdateShaderGlobals();
    void SyncSkyboxFromSun();
    // A camera made after the profile was applied: its sky takes the tonemapped material now.
    void UseCameraSkybox(engine::render::Skybox& sky);
    engine::render::Material* skyMaterial() const { return globalSkyboxMaterial.get(); }
    engine::render::Material* tonemappedSkyMaterial() const { return customTonemapSkyboxMaterial.get(); }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void InitializeMaterials();
    static void ApplySkyClouds(const VisualProfile& profile, engine::render::Material* material);

    std::shared_ptr<engine::render::Material> globalSkyboxMaterial;
    std::shared_ptr<engine::render::Material> customTonemapSkyboxMaterial;
    std::shared_ptr<const VisualProfile> lastAppliedProfile;
};

// The cloud texture and fog height for the world shaders, in scenes without an atmosphere controller.
class GlobalShaderDataSetter final : public engine::Component {
public:
    std::shared_ptr<engine::render::Texture> cloudTexture;
    float fogHeight = 0.f;

    void Publish() const;

private:
    void OnEnable() override;
    void Update() override;
};

// On the sun's object: points the light from the profile, and sets its intensity and colour temperature from
// its height each frame.
class PhysicalSunController final : public engine::Component {
public:
    float zenithIntensity = 1.5f;
    float horizonIntensity = 0.1f;
    float zenithTemp = 5800.f;
    float horizonTemp = 2000.f;

    void ApplyProfile(const VisualProfile* profile);
    void Step();

private:
    void Start() override;
    void Update() override;
};

// Pushes a profile into the scene's atmosphere and sun and selects the quality keyword, when enabled.
class VisualSettings final : public engine::Component {
public:
    std::shared_ptr<const VisualProfile> profile;
    engine::Ref<AtmosphereController> atmosphere;
    engine::Ref<PhysicalSunController> sun;
    engine::Ref<class WorldAOBaker> worldAO;
    std::vector<engine::Ref<engine::GameObject>> aoBakeRoots;
    std::vector<engine::Ref<engine::GameObject>> aoExcludeObjects;

    void Apply();

private:
    void OnEnable() override;
};

// The sun's intensity and colour temperature, and the sky's exposure and thickness, for a sun pointing along
// `sunForward` (f = clamp01(dot(forward, down)); the light is off with the sun at or below the horizon).
struct SunLight {
    float intensity;
    float temperature;
};
SunLight SunLightFor(const engine::Vec3& sunForward, float zenithIntensity, float horizonIntensity,
                     float zenithTemp, float horizonTemp);
float SkyExposureFor(const engine::Vec3& sunForward, float dayExposure, float nightExposure);
float AtmosphereThicknessFor(const engine::Vec3& sunForward, float zenithAtmosphere, float horizonAtmosphere);

}  // namespace game
