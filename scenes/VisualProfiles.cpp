/*
 * Sets up a scene's look from a named visual profile and hands that look to cameras.
 * ApplyVisualProfile loads the profile, finds or makes the sun, wires the controllers into one
 * VisualSettings component and applies it last. GiveCameraTheSky then takes that component and
 * connects a camera's skybox to its atmosphere.
 */
#include "scenes/VisualProfiles.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "engine/scene/GameObject.h"
#include "game/rendering/VisualSettings.h"
#include "game/rendering/WorldAOBaker.h"
#include "scenes/SceneAssets.h"

namespace scenes {

namespace render = engine::render;

// Each call creates a new "VisualSettings" object, while the sun and its controller are reused
// when they exist.
game::VisualSettings& ApplyVisualProfile(const std::string& profileName, WorldAO worldAO) {
    auto& db = engine::AssetDatabase::Default();
    // The database is shared, so the kind is registered just on the first call that finds it
    // absent.
    if (!db.HasKind("visual_profiles"))
        db.RegisterKind<game::VisualProfile>("visual_profiles", &game::VisualProfile::Parse);
    std::shared_ptr<const game::VisualProfile> profile =
        LoadDefinition<game::VisualProfile>("visual_profiles", profileName);
    if (!profile) profile = std::make_shared<game::VisualProfile>();

    // The sun is looked for in order: the one set in RenderSettings, then the main light, and only
    // then is a new light made and recorded there.
    render::Light* light = render::RenderSettings::sun.Get();
    if (!light) light = render::Light::Main();
    if (!light) {
        light = &engine::GameObject::Create("Sun").AddComponent<render::Light>();
        render::RenderSettings::sun = light;
    }
    auto* sun = light->GetComponent<game::PhysicalSunController>();
    if (!sun) sun = &light->gameObject().AddComponent<game::PhysicalSunController>();

    engine::GameObject& go = engine::GameObject::Create("VisualSettings");
    auto& atmosphere = go.AddComponent<game::AtmosphereController>();
    atmosphere.sun = &light->transform();
    auto& settings = go.AddComponent<game::VisualSettings>();
    settings.profile = profile;
    settings.atmosphere = &atmosphere;
    settings.sun = sun;
    render::RenderSettings::fog = true;
    // Without the bake, `worldAO` on the settings is left unassigned. Apply comes after the other
    // fields are set on both paths.
    if (worldAO == WorldAO::None) {
        settings.Apply();
        return settings;
    }
    // The ambient-occlusion bake: its own capture camera (never drawn to the screen) and the capture volume
    // fitted to whatever the scene holds when it bakes.
    game::RegisterWorldAOShaders();
    engine::GameObject& bakeGo = engine::GameObject::Create("WorldAO Bake Camera", &go.transform());
    auto& bakeCamera = bakeGo.AddComponent<render::Camera>();
    bakeCamera.SetEnabled(false);
    auto& baker = go.AddComponent<game::WorldAOBaker>();
    baker.bakeCamera = &bakeCamera;
    // These materials name their shaders, so the registration above has to run before them.
    baker.depthCaptureMaterial = render::Material::Create("Korvanth/WorldAOCapture", "WorldAO Capture");
    baker.blurMaterial = render::Material::Create("Hidden/WorldAOBlur", "WorldAO Blur");
    baker.autoFitBeforeBake = true;
    settings.worldAO = &baker;
    // Applied only now, so that the settings already hold the finished baker with its camera and
    // both materials.
    settings.Apply();
    return settings;
}

void GiveCameraTheSky(render::Camera& camera, game::VisualSettings& look) {
    auto* sky = camera.GetComponent<render::Skybox>();
    if (!sky) sky = &camera.gameObject().AddComponent<render::Skybox>();
    camera.clearFlags = render::CameraClearFlags::Skybox;
    // If the atmosphere is gone, the camera still clears to its skybox, but the atmosphere is not
    // connected to it.
    if (game::AtmosphereController* atmosphere = look.atmosphere.Get()) atmosphere->UseCameraSkybox(*sky);
}

}  // namespace scenes
