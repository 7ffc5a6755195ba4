/*
 * Turns a profile read from an asset file into the look of a scene: fog, sky materials, sunlight,
 * world occlusion and the shader keyword for the quality level. VisualProfile::Parse fills the
 * profile, and VisualSettings::Apply hands it to the atmosphere, then the sun, then the AO baker.
 * The atmosphere and sun controllers copy values into their own fields, and their Update works
 * from those, so a field changed while running shows at the next Update. The direction of the
 * sun's transform is the shared input: light strength, colour temperature, sky exposure and
 * atmosphere thickness are all derived from it. Shader globals and RenderSettings are shared
 * state, so the last writer wins.
 */
#include "game/rendering/VisualSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/assets/AssetReader.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/ParseFloat.h"
#include "engine/core/Paths.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/rendering/WorldAOBaker.h"

namespace game {

using engine::Vec3;
using engine::Vec4;
namespace render = engine::render;

namespace {

const render::PropertyId kFogHeight("_FogHeight");
const render::PropertyId kColorBottom("_ColorBottom");
const render::PropertyId kColorHorizon("_ColorHorizon");
const render::PropertyId kColorZenith("_ColorZenith");
const render::PropertyId kExposure("_Exposure");
const render::PropertyId kAtmosphereThickness("_AtmosphereThickness");
const render::PropertyId kSkyTint("_SkyTint");
const render::PropertyId kGroundColor("_GroundColor");
const render::PropertyId kCloudTexture("_CloudTexture");
// How much the cloud deck darkens the sunlit ground; 0 until a cloud texture is published, so the lit
// shader never reads the white stand-in as an overcast sky.
const render::PropertyId kCloudShadowStrength("_CloudShadowStrength");
// The strength published whenever a cloud texture is set, by both UpdateShaderGlobals and
// GlobalShaderDataSetter::Publish; keep them on this one constant so that a scene looks the same
// with either.
constexpr float kCloudShadow = 0.3f;
// Set on the sky materials from skyCloudTexture. The similarly named _CloudTexture is a shader
// global fed from cloudTexture, so the sky and the ground shadow can use different images.
const render::PropertyId kCloudTex("_CloudTex");
const render::PropertyId kCloudHorizonFade("_CloudHorizonFade");
// The order R, G, B, A must match kCloudIntensities and the two arrays in ApplySkyClouds, which
// are walked with one index.
const render::PropertyId kCloudColors[4] = {
    render::PropertyId("_CloudColorR"), render::PropertyId("_CloudColorG"),
    render::PropertyId("_CloudColorB"), render::PropertyId("_CloudColorA")};
const render::PropertyId kCloudIntensities[4] = {
    render::PropertyId("_CloudIntensityR"), render::PropertyId("_CloudIntensityG"),
    render::PropertyId("_CloudIntensityB"), render::PropertyId("_CloudIntensityA")};

// Cloud textures are drawn by the content tools with the sprites; they tile, so they wrap.
using engine::Clamp01;
// For a unit forward, the sine of the angle by which the light points below the horizontal: 1 for
// a sun straight overhead, 0.5 for one 30 degrees up, 0 at the horizon and negative once it has
// set. The curves below clamp this to 0..1 before raising it to a power, since a fractional power
// of a negative number is NaN.
float SunHeight(const Vec3& forward) { return glm::dot(forward, Vec3(0.f, -1.f, 0.f)); }

}  // namespace

// Looks a sprite up by bare name, without folder or extension, and loads it at most once. The
// cache shares ownership, so a loaded texture stays alive after every profile using it is gone,
// and profiles naming the same sprite get the same object.
std::shared_ptr<render::Texture> GeneratedTexture(const std::string& name) {
    static std::map<std::string, std::shared_ptr<render::Texture>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::filesystem::path png = engine::Paths::GeneratedDir() / "sprites" / (name + ".png");
    std::shared_ptr<render::Texture> t;
    if (std::filesystem::exists(png)) t = render::Texture::LoadPng(png);
    if (t) {
        t->repeat = true;
        t->mipmaps = true;  // seen from far off and tiled many times: without them it shimmers
    }
    // A failed lookup is stored as null too, so a missing file is not searched for again; a PNG
    // generated after the first request is not picked up while the process runs.
    cache[name] = t;
    return t;
}

// --- the profile asset ---

std::shared_ptr<VisualProfile> VisualProfile::Parse(const engine::AssetReader& r) {
    // Starts from the defaults of VisualProfile and passes each field's present value as the
    // fallback for its own key, so a file need only list what it changes.
    auto p = std::make_shared<VisualProfile>();
    // Leaves out untouched when the key is absent. For example "#FF8000*2" gives (2, 1.004, 0, 1):
    // each pair of digits is divided by 255, then red, green and blue are doubled.
    const auto colour = [&](const char* key, Vec4& out) {
        if (!r.Has(key)) return;
        const std::string text = r.String(key);
        // "#RRGGBB", "#RRGGBBAA", optionally followed by "*k" for a high-dynamic-range multiplier.
        const auto star = text.find('*');
        // Without a star, find returns npos and substr takes the whole text, so the plain form
        // needs no branch of its own.
        const std::string hex = text.substr(0, star);
        float scale = 1.f;
        if (star != std::string::npos && !engine::ParseFloat(std::string_view(text).substr(star + 1), scale))
            r.Fail(key, engine::AssetReader::Quoted(text) + " has no number after '*'");
        // Length and digits are checked before the conversion below because std::stoi throws on
        // text that has no hex digit and would quietly accept a pair such as "1z" as 1.
        if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#' ||
            !std::all_of(hex.begin() + 1, hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
            r.Fail(key,
                   engine::AssetReader::Quoted(text) + " is not a colour \"#RRGGBB\" (or \"#RRGGBB*2\")");
        // Alpha starts at 1 and keeps that value for the six-digit form, where the loop stops
        // after three pairs.
        float c[4] = {1.f, 1.f, 1.f, 1.f};
        for (std::size_t i = 1; i + 1 < hex.size(); i += 2)
            c[i / 2] = static_cast<float>(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.f;
        // The multiplier leaves alpha alone: it is for brightness, and scaling alpha would push it
        // beyond 1.
        out = Vec4(c[0] * scale, c[1] * scale, c[2] * scale, c[3]);
    };
    p->fogStart = r.Float("fogStart", p->fogStart);
    p->fogEnd = r.Float("fogEnd", p->fogEnd);
    // The start is corrected before the end is compared with it. With start -5 and end -2 the
    // start becomes 0, which then makes the end invalid and moves it to 100; in the other order
    // that pair would pass the range test and leave the end behind the camera.
    if (p->fogStart < 0.f) {
        engine::LogWarning(r.File() + ": fogStart " + std::to_string(p->fogStart) +
                           " is negative; fog starts at the camera");
        p->fogStart = 0.f;
    }
    if (p->fogEnd <= p->fogStart) {
        engine::LogWarning(r.File() + ": fogEnd " + std::to_string(p->fogEnd) + " is not beyond fogStart " +
                           std::to_string(p->fogStart) +
                           " (a zero or negative fog range); fog ends 100 m after it");
        p->fogEnd = p->fogStart + 100.f;
    }
    p->fogHeight = r.Float("fogHeight", p->fogHeight);
    const auto texture = [&](const char* key, std::shared_ptr<render::Texture>& out) {
        if (!r.Has(key)) return;
        const std::string name = r.String(key);
        // Assigned even when the lookup fails, so a wrong name clears the field rather than
        // keeping an earlier texture, and a null cloudTexture later means a cloud shadow strength
        // of 0.
        out = GeneratedTexture(name);
        if (!out)
            engine::LogWarning(r.File() + ": " + key + ": no generated texture \"" + name +
                               "\" (content/sprites/" + name + ".json); the sky goes without it");
    };
    texture("cloudTexture", p->cloudTexture);
    texture("skyCloudTexture", p->skyCloudTexture);
    p->skyCloudHorizonFade = r.FloatInRange("skyCloudHorizonFade", p->skyCloudHorizonFade, 0.1f, 8.f);
    colour("skyCloudColorR", p->skyCloudColorR);
    colour("skyCloudColorG", p->skyCloudColorG);
    colour("skyCloudColorB", p->skyCloudColorB);
    colour("skyCloudColorA", p->skyCloudColorA);
    p->skyCloudIntensityR = r.FloatInRange("skyCloudIntensityR", p->skyCloudIntensityR, 0.f, 1.f);
    p->skyCloudIntensityG = r.FloatInRange("skyCloudIntensityG", p->skyCloudIntensityG, 0.f, 1.f);
    p->skyCloudIntensityB = r.FloatInRange("skyCloudIntensityB", p->skyCloudIntensityB, 0.f, 1.f);
    p->skyCloudIntensityA = r.FloatInRange("skyCloudIntensityA", p->skyCloudIntensityA, 0.f, 1.f);
    colour("skyColorBottom", p->skyColorBottom);
    colour("skyColorHorizon", p->skyColorHorizon);
    colour("skyColorZenith", p->skyColorZenith);
    // Fog takes the horizon colour unless the file gives its own, so distant ground fades into the
    // sky. This has to follow the reading of skyColorHorizon and precede that of fogColor.
    p->fogColor = p->skyColorHorizon;
    colour("fogColor", p->fogColor);
    p->sunPitch = r.FloatInRange("sunPitch", p->sunPitch, -90.f, 90.f);
    p->sunYaw = r.FloatInRange("sunYaw", p->sunYaw, 0.f, 360.f);
    p->zenithIntensity = r.Float("zenithIntensity", p->zenithIntensity);
    p->horizonIntensity = r.Float("horizonIntensity", p->horizonIntensity);
    p->zenithTemp = r.FloatInRange("zenithTemp", p->zenithTemp, 1000.f, 40000.f);
    p->horizonTemp = r.FloatInRange("horizonTemp", p->horizonTemp, 1000.f, 40000.f);
    p->dayExposure = r.Float("dayExposure", p->dayExposure);
    p->nightExposure = r.Float("nightExposure", p->nightExposure);
    p->zenithAtmosphere = r.Float("zenithAtmosphere", p->zenithAtmosphere);
    p->horizonAtmosphere = r.Float("horizonAtmosphere", p->horizonAtmosphere);
    colour("skyTint", p->skyTint);
    colour("groundTint", p->groundTint);
    // Checked against a list of powers of two rather than a range: 300 fails although it lies
    // between two accepted sizes.
    const int res = r.Int("aoResolution", p->aoResolution);
    if (res != 128 && res != 256 && res != 512 && res != 1024 && res != 2048 && res != 4096)
        r.Fail("aoResolution", std::to_string(res) + " is not one of 128, 256, 512, 1024, 2048, 4096");
    p->aoResolution = res;
    p->aoRadius = r.Float("aoRadius", p->aoRadius);
    p->aoBias = r.Float("aoBias", p->aoBias);
    p->aoFalloff = r.Float("aoFalloff", p->aoFalloff);
    p->aoStrength = r.FloatInRange("aoStrength", p->aoStrength, 0.f, 1.f);
    p->aoNormalOffset = r.Float("aoNormalOffset", p->aoNormalOffset);
    p->debugAO = r.Bool("debugAO", p->debugAO);
    return p;
}

// --- quality keyword ---

const char* QualityKeywords::ResolveKeyword(const std::string& levelName) {
    if (levelName.empty()) return "_MEDIUM_QUALITY";
    std::string n = levelName;
    std::transform(n.begin(), n.end(), n.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n.find("ultra") != std::string::npos) return "_ULTRA_QUALITY";
    if (n.find("high") != std::string::npos) return "_HIGH_QUALITY";
    if (n.find("low") != std::string::npos) return "_LOW_QUALITY";
    return "_MEDIUM_QUALITY";
}

// An index outside the level list changes nothing, leaving the previous keywords in force.
void QualityKeywords::Apply(int level) {
    const auto& names = render::QualitySettings::names();
    if (level < 0 || level >= static_cast<int>(names.size())) return;
    const std::string k = ResolveKeyword(names[static_cast<std::size_t>(level)]);
    // Walks the whole list and switches off what does not match, so the keyword of the previous
    // level does not linger beside the new one.
    for (const char* kw : AllKeywords) render::Shader::SetKeyword(kw, k == kw);
}

void QualityKeywords::ApplyCurrent() { Apply(render::QualitySettings::GetQualityLevel()); }

// --- sun and sky curves ---

SunLight SunLightFor(const Vec3& forward, float zenithIntensity, float horizonIntensity, float zenithTemp,
                     float horizonTemp) {
    // The unclamped height is kept for the test further down, as clamping makes a sun at the
    // horizon and one far below it look alike.
    const float d = SunHeight(forward);
    const float f = Clamp01(d);
    SunLight s;
    // The 0.3 power brightens the sun quickly after sunrise: at height 0.1, about 6 degrees up,
    // the factor is already 0.50, while the square root used for temperature gives only 0.32.
    s.intensity = horizonIntensity + Clamp01(std::pow(f, 0.3f)) * (zenithIntensity - horizonIntensity);
    s.temperature = horizonTemp + std::min(std::sqrt(f), 1.f) * (zenithTemp - horizonTemp);
    // At f = 0 the blend yields horizonIntensity, so without this a sun below the horizon would
    // still light the scene. The temperature stays at horizonTemp.
    if (d <= 0.f) s.intensity = 0.f;
    return s;
}

// Follows the same 0.3 power as the sunlight, so sky and ground brighten together; at or below the
// horizon it is exactly nightExposure.
float SkyExposureFor(const Vec3& forward, float dayExposure, float nightExposure) {
    const float f = Clamp01(SunHeight(forward));
    return nightExposure + (dayExposure - nightExposure) * Clamp01(std::pow(f, 0.3f));
}

// Linear in the sun's height, unlike exposure: at height 0.5 the result is midway between the two
// ends.
float AtmosphereThicknessFor(const Vec3& forward, float zenithAtmosphere, float horizonAtmosphere) {
    const float f = Clamp01(SunHeight(forward));
    return horizonAtmosphere + (zenithAtmosphere - horizonAtmosphere) * f;
}

// --- atmosphere ---

void AtmosphereController::ApplyProfile(std::shared_ptr<const VisualProfile> p) {
    if (!p) return;
    lastAppliedProfile = p;
    ApplyProfile(p.get());
}

void AtmosphereController::ApplyProfile(const VisualProfile* p) {
    if (!p) return;
    // The overload above stores the pointer first, so the two match here and it is kept. A bare
    // pointer drops the earlier profile, whose clouds would otherwise return on rebuilt materials.
    if (lastAppliedProfile.get() != p) lastAppliedProfile.reset();  // not owned: applied now, not kept
    cloudTexture = p->cloudTexture;
    fogStart = p->fogStart;
    fogEnd = p->fogEnd;
    fogHeight = p->fogHeight;
    fogColor = p->fogColor;
    skyColorBottom = p->skyColorBottom;
    skyColorHorizon = p->skyColorHorizon;
    skyColorZenith = p->skyColorZenith;
    dayExposure = p->dayExposure;
    nightExposure = p->nightExposure;
    zenithAtmosphere = p->zenithAtmosphere;
    horizonAtmosphere = p->horizonAtmosphere;
    skyTint = p->skyTint;
    groundTint = p->groundTint;
    UpdateShaderGlobals();
    // The materials must exist before clouds and sun values are written to them. The explicit
    // cloud calls that follow serve the bare pointer case, where InitializeMaterials has no kept
    // profile to paint from.
    InitializeMaterials();
    ApplySkyClouds(*p, globalSkyboxMaterial.get());
    ApplySkyClouds(*p, customTonemapSkyboxMaterial.get());
    SyncSkyboxFromSun();
}

// Accepts a null material, so callers need not check whether creation succeeded.
void AtmosphereController::ApplySkyClouds(const VisualProfile& p, render::Material* m) {
    if (!m) return;
    m->SetTexture(kCloudTex, p.skyCloudTexture);
    m->SetFloat(kCloudHorizonFade, p.skyCloudHorizonFade);
    const Vec4 colours[4] = {p.skyCloudColorR, p.skyCloudColorG, p.skyCloudColorB, p.skyCloudColorA};
    const float strengths[4] = {p.skyCloudIntensityR, p.skyCloudIntensityG, p.skyCloudIntensityB,
                                p.skyCloudIntensityA};
    for (int i = 0; i < 4; ++i) {
        m->SetColor(kCloudColors[i], colours[i]);
        m->SetFloat(kCloudIntensities[i], strengths[i]);
    }
}

void AtmosphereController::UpdateShaderGlobals() {
    if (cloudTexture) render::Shader::SetGlobalTexture(kCloudTexture, cloudTexture);
    // With no texture the global one is left as it was, and the zero strength is what removes its
    // shadow.
    render::Shader::SetGlobalFloat(kCloudShadowStrength, cloudTexture ? kCloudShadow : 0.f);
    render::RenderSettings::fogMode = render::FogMode::Linear;
    render::RenderSettings::fogColor = fogColor;
    render::RenderSettings::fogStartDistance = fogStart;
    // Values set in code get the same guard the files do: the fog never divides by a zero range.
    render::RenderSettings::fogEndDistance = std::max(fogEnd, fogStart + 0.0001f);
    render::Shader::SetGlobalFloat(kFogHeight, fogHeight);
    render::Shader::SetGlobalColor(kColorBottom, skyColorBottom);
    render::Shader::SetGlobalColor(kColorHorizon, skyColorHorizon);
    render::Shader::SetGlobalColor(kColorZenith, skyColorZenith);
}

// Can be called repeatedly: it creates only what is absent and reassigns only what differs. That
// is how OnEnable, Update and UseCameraSkybox can all share it.
void AtmosphereController::InitializeMaterials() {
    if (!globalSkyboxMaterial) {
        globalSkyboxMaterial = render::Material::Create("Korvanth/Skybox", "Generated_GlobalSkybox");
        if (globalSkyboxMaterial) globalSkyboxMaterial->dontSave = true;
    }
    if (globalSkyboxMaterial && render::RenderSettings::skybox != globalSkyboxMaterial)
        render::RenderSettings::skybox = globalSkyboxMaterial;
    if (!customTonemapSkyboxMaterial) {
        customTonemapSkyboxMaterial =
            render::Material::Create("Korvanth/Skybox", "Generated_TonemappedSkybox");
        if (customTonemapSkyboxMaterial) {
            customTonemapSkyboxMaterial->dontSave = true;
            customTonemapSkyboxMaterial->EnableKeyword("_CUSTOM_TONEMAP");
        }
    }
    // Searches the scene only while no target is known; a sky given through UseCameraSkybox takes
    // precedence.
    if (!targetSkyboxComponent) targetSkyboxComponent = engine::FindFirst<render::Skybox>();
    if (render::Skybox* sky = targetSkyboxComponent.Get();
        sky && customTonemapSkyboxMaterial && sky->material != customTonemapSkyboxMaterial)
        sky->material = customTonemapSkyboxMaterial;
    // New materials carry no cloud settings, for instance after OnDisable dropped the old pair, so
    // the kept profile is painted on again.
    if (lastAppliedProfile) {
        ApplySkyClouds(*lastAppliedProfile, globalSkyboxMaterial.get());
        ApplySkyClouds(*lastAppliedProfile, customTonemapSkyboxMaterial.get());
    }
}

void AtmosphereController::UseCameraSkybox(render::Skybox& sky) {
    // The target is set before InitializeMaterials, which would otherwise search for one and might
    // settle on another sky.
    targetSkyboxComponent = &sky;
    InitializeMaterials();
    SyncSkyboxFromSun();
}

void AtmosphereController::SyncSkyboxFromSun() {
    const engine::Transform* s = sun.Get();
    // With no sun assigned the materials keep the exposure and thickness they last had.
    if (!s || !globalSkyboxMaterial) return;
    const Vec3 fwd = s->forward();
    const float exposure = SkyExposureFor(fwd, dayExposure, nightExposure);
    const float thickness = AtmosphereThicknessFor(fwd, zenithAtmosphere, horizonAtmosphere);
    for (render::Material* m : {globalSkyboxMaterial.get(), customTonemapSkyboxMaterial.get()}) {
        if (!m) continue;
        m->SetFloat(kExposure, exposure);
        m->SetFloat(kAtmosphereThickness, thickness);
        m->SetColor(kSkyTint, skyTint);
        m->SetColor(kGroundColor, groundTint);
    }
}

void AtmosphereController::OnEnable() {
    InitializeMaterials();
    UpdateShaderGlobals();
    SyncSkyboxFromSun();
}

void AtmosphereController::OnDisable() {
    // Lets go of the scene's skybox and the camera's only while they still hold this controller's
    // materials, so a sky assigned by other code survives the disable.
    if (render::RenderSettings::skybox == globalSkyboxMaterial) render::RenderSettings::skybox.reset();
    if (render::Skybox* sky = targetSkyboxComponent.Get();
        sky && sky->material == customTonemapSkyboxMaterial)
        sky->material.reset();
    globalSkyboxMaterial.reset();
    customTonemapSkyboxMaterial.reset();
}

void AtmosphereController::Update() {
    // Also retries a creation that failed earlier, since a null material keeps this condition
    // true.
    if (!globalSkyboxMaterial || !customTonemapSkyboxMaterial) InitializeMaterials();
    UpdateShaderGlobals();
    SyncSkyboxFromSun();
}

// --- sun ---

void PhysicalSunController::ApplyProfile(const VisualProfile* p) {
    if (!p) return;
    // The turn comes before Step, which reads the transform's forward to work out the light.
    transform().SetRotation(engine::math::Euler(p->sunPitch, p->sunYaw, 0.f));
    zenithIntensity = p->zenithIntensity;
    horizonIntensity = p->horizonIntensity;
    zenithTemp = p->zenithTemp;
    horizonTemp = p->horizonTemp;
    Step();
}

// Depends only on the transform and the four fields, so rotating the object is enough to run a day
// cycle. Intensity and temperature set directly on the Light last until the next Step.
void PhysicalSunController::Step() {
    render::Light* light = GetComponent<render::Light>();
    if (!light) return;
    const SunLight s =
        SunLightFor(transform().forward(), zenithIntensity, horizonIntensity, zenithTemp, horizonTemp);
    light->intensity = s.intensity;
    light->colorTemperature = s.temperature;
    light->useColorTemperature = true;
}

void PhysicalSunController::Start() { render::RenderSettings::UpdateEnvironment(); }
void PhysicalSunController::Update() { Step(); }

// --- the scene component ---

void VisualSettings::Apply() {
    // Runs ahead of the profile check, so a scene without a profile still gets the keyword for its
    // quality level.
    QualityKeywords::ApplyCurrent();
    if (!profile) return;
    if (AtmosphereController* a = atmosphere.Get()) a->ApplyProfile(profile);
    if (PhysicalSunController* s = sun.Get()) s->ApplyProfile(profile.get());
    // The roots and exclusions are handed over first, so they are in place when the baker's
    // ApplyProfile runs.
    if (WorldAOBaker* ao = worldAO.Get()) {
        ao->bakeRoots = aoBakeRoots;
        ao->excludeObjects = aoExcludeObjects;
        ao->ApplyProfile(profile.get());
    }
    // The sky read the sun before it turned: catch up now rather than one frame late.
    if (AtmosphereController* a = atmosphere.Get()) a->SyncSkyboxFromSun();
    // Comes last so that the environment update sees the final sky materials and sun.
    render::RenderSettings::UpdateEnvironment();
}

void VisualSettings::OnEnable() { Apply(); }

// --- globals without an atmosphere ---

void GlobalShaderDataSetter::Publish() const {
    if (cloudTexture) render::Shader::SetGlobalTexture(kCloudTexture, cloudTexture);
    render::Shader::SetGlobalFloat(kCloudShadowStrength, cloudTexture ? kCloudShadow : 0.f);
    render::Shader::SetGlobalFloat(kFogHeight, fogHeight);
}

void GlobalShaderDataSetter::OnEnable() { Publish(); }
void GlobalShaderDataSetter::Update() { Publish(); }

}  // namespace game
