/*
 * Checks how a visual profile becomes lighting, fog and sky. The free curve functions are tested
 * first with plain numbers, then profiles are parsed from JSON, and finally whole profiles are
 * applied to a small scene. ApplyVisualProfile writes its results to static state, namely
 * RenderSettings and the Shader globals, so the tests that read it reset it before and after. The
 * applied scene is then compared with the fields of the loaded profile, and the sun and exposure
 * with the same curve functions the earlier test pins to numbers.
 */
#include "game/rendering/VisualSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/rendering/WorldAOBaker.h"
#include "scenes/VisualProfiles.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace game {
namespace {

using engine::Vec3;
namespace render = engine::render;

// Turns the +Z axis about X, so the pitch is the sun's height in degrees: 0 gives level light, 90
// gives light falling straight down (0, -1, 0), and a negative pitch is a sun below the horizon
// whose light points upwards.
Vec3 SunForward(float pitch) { return engine::math::Euler(pitch, 0.f, 0.f) * Vec3(0.f, 0.f, 1.f); }

// Matching ignores case and looks for words inside the name. "ultra low" contains two of them and
// must resolve to ultra, so the order of the checks matters. A name with none of the known words,
// such as "Balanced", ends up as medium.
TEST(QualityKeywordsTest, LevelNamesPickOneKeyword) {
    struct Case {
        const char* name;
        const char* keyword;
    };
    for (const Case c :
         {Case{"Very Low", "_LOW_QUALITY"}, Case{"Low", "_LOW_QUALITY"}, Case{"Medium", "_MEDIUM_QUALITY"},
          Case{"Balanced", "_MEDIUM_QUALITY"}, Case{"Performant", "_MEDIUM_QUALITY"},
          Case{"", "_MEDIUM_QUALITY"}, Case{"High", "_HIGH_QUALITY"}, Case{"Very High", "_HIGH_QUALITY"},
          Case{"Ultra", "_ULTRA_QUALITY"}, Case{"ultra low", "_ULTRA_QUALITY"},
          Case{"HIGH", "_HIGH_QUALITY"}}) {
        EXPECT_STREQ(QualityKeywords::ResolveKeyword(c.name), c.keyword) << c.name;
    }
    // Apply takes a level index, so the level list has to be in its default state for 5 to mean
    // the top level and 0 the bottom one.
    render::QualitySettings::Reset();
    render::Shader::ResetGlobals();
    QualityKeywords::Apply(5);
    EXPECT_TRUE(render::Shader::IsKeywordEnabled("_ULTRA_QUALITY"));
    // Going from ultra to low must also switch the ultra keyword off; with two quality keywords on
    // at once, the choice of shader variant would no longer follow the level.
    QualityKeywords::Apply(0);
    EXPECT_TRUE(render::Shader::IsKeywordEnabled("_LOW_QUALITY"));
    EXPECT_FALSE(render::Shader::IsKeywordEnabled("_ULTRA_QUALITY"));
    QualityKeywords::Apply(6);  // no such level: the keywords stay
    QualityKeywords::Apply(-1);
    EXPECT_TRUE(render::Shader::IsKeywordEnabled("_LOW_QUALITY"));
    // Keywords are global to the process and would otherwise leak into whichever test runs next.
    render::Shader::ResetGlobals();
}

// The height is the sine of the pitch, so 30 degrees gives 0.5. The arguments after the direction
// are the zenith value and then the horizon value, for intensity and again for temperature.
TEST(SunCurves, IntensityTemperatureExposureAndThicknessFollowTheSunsHeight) {
    const SunLight horizon = SunLightFor(SunForward(0.f), 1.5f, 0.1f, 5800.f, 2000.f);
    // The horizon intensity passed in is 0.1, yet a sun exactly on the horizon gives a true 0: the
    // 0.1 is where the curve starts just above it, not the value at height zero.
    EXPECT_EQ(horizon.intensity, 0.f);
    const SunLight zenith = SunLightFor(SunForward(90.f), 1.5f, 0.1f, 5800.f, 2000.f);
    EXPECT_NEAR(zenith.intensity, 1.5f, 1e-4f);
    EXPECT_NEAR(zenith.temperature, 5800.f, 0.5f);
    // At height 0.5 the two curves bend differently. The temperature is 2000 + 3800 * 0.707 =
    // 4687, which is the square root of the height, while the intensity is 0.1 + 1.4 * 0.812 =
    // 1.237, so brightness rises faster than colour.
    const SunLight thirty = SunLightFor(SunForward(30.f), 1.5f, 0.1f, 5800.f, 2000.f);
    EXPECT_NEAR(thirty.intensity, 1.237f, 2e-3f);
    EXPECT_NEAR(thirty.temperature, 4687.f, 1.f);
    EXPECT_EQ(SunLightFor(SunForward(-20.f), 1.5f, 0.1f, 5800.f, 2000.f).intensity, 0.f);
    // Unlike the sun's intensity, the exposure keeps its lower value at the horizon, so the sky
    // does not go black there. At 30 degrees it uses the same 0.812 share as the intensity: 0.2 +
    // 1.1 * 0.812 = 1.094.
    EXPECT_NEAR(SkyExposureFor(SunForward(0.f), 1.3f, 0.2f), 0.2f, 1e-5f);
    EXPECT_NEAR(SkyExposureFor(SunForward(90.f), 1.3f, 0.2f), 1.3f, 1e-5f);
    EXPECT_NEAR(SkyExposureFor(SunForward(30.f), 1.3f, 0.2f), 1.094f, 2e-3f);
    // Thickness runs the other way from the exposure: it is largest at the horizon, 1.2, and falls
    // to 1 at the zenith.
    EXPECT_NEAR(AtmosphereThicknessFor(SunForward(0.f), 1.f, 1.2f), 1.2f, 1e-5f);
    EXPECT_NEAR(AtmosphereThicknessFor(SunForward(90.f), 1.f, 1.2f), 1.f, 1e-5f);
}

class VisualProfileTest : public testing_support::EngineTest {};

// A wrong type or value fails the load with a message, whereas an unusable fog range or an unknown
// key still loads and leaves a warning. Both must name the file, so that whoever edits the profile
// can find it.
TEST_F(VisualProfileTest, BadFieldsAreNamedAndABrokenFogRangeFallsBack) {
    struct Case {
        const char* json;
        const char* error;    // empty: loads
        const char* warning;  // expected in the log
        float fogStart, fogEnd;
    };
    // A fog end at or before the start is replaced by start + 100, so 80/50 becomes 80/180 and
    // 40/40 becomes 40/140. A negative start is raised to 0. The last row sets neither distance
    // and shows the defaults, 0 and 100. In rows that expect an error the fog numbers are not
    // read.
    const Case cases[] = {
        {R"({"fogStart": 10, "fogEnd": 90})", "", "", 10.f, 90.f},
        {R"({"fogStart": 80, "fogEnd": 50})", "", "fogEnd", 80.f, 180.f},
        {R"({"fogStart": 40, "fogEnd": 40})", "", "zero or negative fog range", 40.f, 140.f},
        {R"({"fogStart": -5, "fogEnd": 60})", "", "fogStart", 0.f, 60.f},
        {R"({"skyColorZenith": "blue"})", "skyColorZenith", "", 0.f, 0.f},
        {R"({"skyColorZenith": "#FFFFFF*2x"})", "has no number after", "", 0.f, 0.f},
        {R"({"skyColorZenith": "#FFFFFF*nan"})", "has no number after", "", 0.f, 0.f},
        {R"({"aoResolution": 300})", "aoResolution", "", 0.f, 0.f},
        {R"({"fogEnd": "far"})", "fogEnd", "", 0.f, 0.f},
        {R"({"fogColour": "#FFFFFF"})", "", "fogColour", 0.f, 100.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Each row gets its own folder and its own database, so a Test.json loaded for one row
        // cannot be served to the next.
        testing_support::ScopedDataFolder folder;
        std::filesystem::create_directories(folder.Dir() / "visual_profiles");
        std::ofstream(folder.Dir() / "visual_profiles" / "Test.json") << c.json;
        engine::AssetDatabase db(folder.Dir());
        db.RegisterKind<VisualProfile>("visual_profiles", &VisualProfile::Parse);
        // Cleared before the load, so that a warning from an earlier row cannot satisfy this one.
        log.Clear();
        auto loaded = db.Load<VisualProfile>("visual_profiles", "Test");
        if (*c.error) {
            ASSERT_FALSE(loaded);
            EXPECT_NE(loaded.ErrorMessage().find("Test.json"), std::string::npos) << loaded.ErrorMessage();
            EXPECT_NE(loaded.ErrorMessage().find(c.error), std::string::npos) << loaded.ErrorMessage();
            continue;
        }
        // Has to be an ASSERT: the lines below dereference the loaded value.
        ASSERT_TRUE(loaded) << loaded.ErrorMessage();
        EXPECT_EQ(loaded.Value()->fogStart, c.fogStart);
        EXPECT_EQ(loaded.Value()->fogEnd, c.fogEnd);
        if (*c.warning) {
            EXPECT_TRUE(log.Contains(c.warning));
            EXPECT_TRUE(log.Contains("Test.json"));
        }
    }
}

TEST_F(VisualProfileTest, TheShippedProfilesLoadCleanly) {
    auto& db = engine::AssetDatabase::Default();
    // The default database is shared by the whole process, and another test may already have
    // registered the kind.
    if (!db.HasKind("visual_profiles"))
        db.RegisterKind<VisualProfile>("visual_profiles", &VisualProfile::Parse);
    for (const char* name : {"Battlefield", "MenuBackdrop"}) {
        auto loaded = db.Load<VisualProfile>("visual_profiles", name);
        ASSERT_TRUE(loaded) << loaded.ErrorMessage();
        // A strict inequality, since fog is spread over the distance between the two and an empty
        // range has nothing to spread it over.
        EXPECT_GT(loaded.Value()->fogEnd, loaded.Value()->fogStart);
    }
    EXPECT_FALSE(log.Contains("unknown key"));
}

TEST_F(VisualProfileTest, ApplyingAProfilePointsTheSunAndSetsFogSkyAndExposure) {
    render::RenderSettings::Reset();
    render::Shader::ResetGlobals();
    engine::GameObject& sunGo = engine::GameObject::Create("Sun");
    auto& light = sunGo.AddComponent<render::Light>();
    // Set before the profile is applied, because this is the light that ApplyVisualProfile is
    // expected to turn and dim.
    render::RenderSettings::sun = &light;
    VisualSettings& settings = scenes::ApplyVisualProfile("Battlefield");
    const VisualProfile& p = *settings.profile;
    EXPECT_EQ(render::RenderSettings::fogStartDistance, p.fogStart);
    EXPECT_EQ(render::RenderSettings::fogEndDistance, p.fogEnd);
    EXPECT_TRUE(render::RenderSettings::fog);
    EXPECT_EQ(render::Shader::GetGlobalVector("_ColorZenith"), p.skyColorZenith);
    // The sun is pitched as the profile says, and lit by its height.
    const float height = glm::dot(light.transform().forward(), Vec3(0.f, -1.f, 0.f));
    // The dot product with straight down is the sine of the pitch, for example 0.5 at 30 degrees,
    // which is the height the curves take.
    EXPECT_NEAR(height, std::sin(glm::radians(p.sunPitch)), 1e-4f);
    EXPECT_NEAR(light.intensity,
                SunLightFor(light.transform().forward(), p.zenithIntensity, p.horizonIntensity, p.zenithTemp,
                            p.horizonTemp)
                    .intensity,
                1e-5f);
    // The bake was not declined in the call, so the settings hold a baker; passing WorldAO::None
    // leaves this empty.
    EXPECT_NE(settings.worldAO.Get(), nullptr);
    ASSERT_NE(settings.atmosphere.Get(), nullptr);
    render::Material* sky = settings.atmosphere.Get()->skyMaterial();
    ASSERT_NE(sky, nullptr);
    // The same object, not an equal copy: later changes the atmosphere makes to its material must
    // show in the scene's sky.
    EXPECT_EQ(render::RenderSettings::skybox.get(), sky);
    EXPECT_NEAR(sky->GetFloat("_Exposure"),
                SkyExposureFor(light.transform().forward(), p.dayExposure, p.nightExposure), 1e-5f);
    // A profile that does not exist leaves the defaults (and a log line), not a broken scene.
    log.Clear();
    VisualSettings& fallback = scenes::ApplyVisualProfile("NoSuchProfile");
    // The profile pointer stays usable even for an unknown name, so code that reads
    // settings.profile needs no null case. The fog end of 100 below is the default also seen in
    // the parsing table.
    ASSERT_NE(fallback.profile, nullptr);
    EXPECT_EQ(render::RenderSettings::fogEndDistance, 100.f);
    EXPECT_TRUE(log.Contains("NoSuchProfile"));
    render::RenderSettings::Reset();
    render::Shader::ResetGlobals();
}

// Every shipped look has clouds: both generated sky materials take the profile's four layers, the camera's
// sky gets the tonemapped one, and the world shaders the cloud texture.
TEST_F(VisualProfileTest, BothSkyMaterialsTakeTheProfilesCloudsAndACameraSkyIsTonemapped) {
    render::RenderSettings::Reset();
    render::Shader::ResetGlobals();
    engine::GameObject& cam = engine::GameObject::Create("Main Camera");
    // Made before the profiles are applied, so the atmosphere finds a camera with a sky of its own
    // to hand the tonemapped material to.
    auto& cameraSky = cam.AddComponent<render::Skybox>();
    for (const char* name : {"Battlefield", "MenuBackdrop"}) {
        SCOPED_TRACE(name);
        VisualSettings& settings = scenes::ApplyVisualProfile(name, scenes::WorldAO::None);
        const VisualProfile& p = *settings.profile;
        ASSERT_TRUE(p.skyCloudTexture) << "the generated cloud texture loads";
        EXPECT_TRUE(p.skyCloudTexture->repeat);
        EXPECT_EQ(p.skyCloudTexture->format(), render::Texture::Format::RGBA8);
        ASSERT_TRUE(p.cloudTexture);
        // There are two cloud textures: cloudTexture is published globally for the world shaders,
        // while skyCloudTexture goes into the sky materials checked below.
        EXPECT_EQ(render::Shader::GetGlobalTexture("_CloudTexture").texture, p.cloudTexture);
        AtmosphereController& a = *settings.atmosphere.Get();
        ASSERT_NE(a.skyMaterial(), nullptr);
        ASSERT_NE(a.tonemappedSkyMaterial(), nullptr);
        EXPECT_EQ(a.skyMaterial()->name, "Generated_GlobalSkybox");
        EXPECT_EQ(a.tonemappedSkyMaterial()->name, "Generated_TonemappedSkybox");
        EXPECT_FALSE(a.skyMaterial()->IsKeywordEnabled("_CUSTOM_TONEMAP"));
        EXPECT_TRUE(a.tonemappedSkyMaterial()->IsKeywordEnabled("_CUSTOM_TONEMAP"));
        EXPECT_EQ(cameraSky.material.get(), a.tonemappedSkyMaterial());
        // The two skies are separate materials, so a value written to just one of them would make
        // the camera's sky differ from the scene's.
        for (render::Material* m : {a.skyMaterial(), a.tonemappedSkyMaterial()}) {
            EXPECT_EQ(m->GetTexture("_CloudTex").texture, p.skyCloudTexture);
            EXPECT_FLOAT_EQ(m->GetFloat("_CloudHorizonFade"), p.skyCloudHorizonFade);
            EXPECT_EQ(m->GetColor("_CloudColorR"), p.skyCloudColorR);
            EXPECT_EQ(m->GetColor("_CloudColorA"), p.skyCloudColorA);
            EXPECT_FLOAT_EQ(m->GetFloat("_CloudIntensityR"), p.skyCloudIntensityR);
            EXPECT_FLOAT_EQ(m->GetFloat("_CloudIntensityB"), p.skyCloudIntensityB);
            EXPECT_GT(m->GetFloat("_CloudIntensityR"), 0.f) << "clouds are visible";
        }
        // The four layers differ: each channel carries its own clouds.
        const auto& px = p.skyCloudTexture->pixels();
        // Pixels are interleaved RGBA bytes, so channel c starts at byte c and repeats every 4.
        for (int c = 0; c < 4; ++c) {
            // The limits start crossed, so the first pixel sets both. A channel running from 20 to
            // 200 gives 180 and passes; a flat one gives 0, and an empty texture gives -255, which
            // fails too.
            int lo = 255, hi = 0;
            for (std::size_t i = static_cast<std::size_t>(c); i < px.size(); i += 4) {
                lo = std::min<int>(lo, px[i]);
                hi = std::max<int>(hi, px[i]);
            }
            EXPECT_GT(hi - lo, 150) << "channel " << c << " has clear sky and dense cloud";
        }
        // Destroyed at once rather than at the end of the frame, so the check below sees the
        // effect and the next profile starts with a bare camera.
        engine::DestroyImmediate(&settings.gameObject());
        EXPECT_EQ(cameraSky.material, nullptr) << "a disabled atmosphere takes its material back";
    }
    // Without an atmosphere the setter publishes the two globals.
    render::Shader::ResetGlobals();
    auto& setter = engine::GameObject::Create("Globals").AddComponent<GlobalShaderDataSetter>();
    setter.cloudTexture = render::Texture::White();
    setter.fogHeight = 12.f;
    setter.Publish();
    EXPECT_EQ(render::Shader::GetGlobalTexture("_CloudTexture").texture, render::Texture::White());
    EXPECT_FLOAT_EQ(render::Shader::GetGlobalFloat("_FogHeight"), 12.f);
    render::RenderSettings::Reset();
    render::Shader::ResetGlobals();
}

// The menu's backdrop goes without the bake; the rest of the profile still applies.
TEST_F(VisualProfileTest, AProfileWithoutTheBakeStillSetsFogAndSky) {
    render::RenderSettings::Reset();
    render::Shader::ResetGlobals();
    VisualSettings& settings = scenes::ApplyVisualProfile("MenuBackdrop", scenes::WorldAO::None);
    // Start callbacks run first, so that a baker that came to life or turned its keyword on during
    // them would be caught by the checks below.
    engine::Lifecycle::RunStarts();
    EXPECT_EQ(settings.worldAO.Get(), nullptr);
    // Searches the scene as well, because an empty reference in the settings would not reveal a
    // baker that nobody holds.
    EXPECT_EQ(engine::SceneManager::FindFirst<WorldAOBaker>(true), nullptr);
    EXPECT_FALSE(render::Shader::IsKeywordEnabled("_WORLD_AO_ON"));
    EXPECT_TRUE(render::RenderSettings::fog);
    EXPECT_EQ(render::RenderSettings::fogEndDistance, settings.profile->fogEnd);
    EXPECT_EQ(render::Shader::GetGlobalVector("_ColorZenith"), settings.profile->skyColorZenith);
    ASSERT_NE(settings.atmosphere.Get(), nullptr);
    EXPECT_NE(render::RenderSettings::skybox.get(), nullptr);
    render::RenderSettings::Reset();
    render::Shader::ResetGlobals();
}

}  // namespace
}  // namespace game
