/*
 * Builds a repeating explosion beside a pyramid of loose crates. The builder sets the fog, camera,
 * sun and ground, stacks the crates as rigid bodies and then wires an ExplosionDemo to two
 * particle systems and a sound. The particle helpers only configure their emitters and leave them
 * stopped, so the timing rests with the demo.
 */
#include "scenes/devtools/PhysicsShowcaseScene.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "game/audio/SoundEvent.h"
#include "game/devtools/ExplosionDemo.h"

namespace scenes {
namespace {

using engine::Vec3;
using engine::Vec4;
namespace render = engine::render;

// Makes a new material per call, so objects that should share one must be given the same pointer,
// as the crates are.
std::shared_ptr<render::Material> Lit(const Vec4& color) {
    auto m = render::Material::Create("Korvanth/Lit");
    m->SetColor(color);
    return m;
}

// Makes a visible box with a collider. The size goes to the collider alone and does not scale the
// mesh, so the two must be passed to agree. No Rigidbody is added here: the ground stays without
// one and the crates get theirs from the caller.
engine::GameObject& Solid(const char* name, const std::shared_ptr<render::Mesh>& mesh,
                          const std::shared_ptr<render::Material>& material, const Vec3& position,
                          const Vec3& size) {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.transform().SetPosition(position);
    go.AddComponent<render::MeshFilter>().mesh = mesh;
    go.AddComponent<render::MeshRenderer>().sharedMaterials = {material};
    go.AddComponent<engine::BoxCollider>().size = size;
    return go;
}

// A short flash: the rate over time is zero, so the particles come from the burst alone. With
// playOnAwake off it waits for the demo it is handed to.
engine::ParticleSystem& Fireball(engine::Transform& parent) {
    engine::GameObject& go = engine::GameObject::Create("Fireball", &parent);
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.looping = false;
    ps.main.duration = 0.6f;
    ps.main.startLifetime = {0.35f, 0.9f};
    ps.main.startSpeed = {4.f, 11.f};
    ps.main.startSize = {0.8f, 2.2f};
    ps.main.startColor = {Vec4(1.f, 0.85f, 0.45f, 1.f), Vec4(1.f, 0.45f, 0.1f, 1.f)};
    ps.main.gravityModifier = -0.1f;
    // In world space, particles already in the air do not follow the emitter.
    ps.main.simulationSpace = engine::ParticleSimulationSpace::World;
    ps.emission.rateOverTime = 0.f;
    ps.emission.bursts = {engine::ParticleBurst{0.f, 90, 120, 1, 0.01f, 1.f}};
    ps.shape.shapeType = engine::ParticleShapeType::Sphere;
    ps.shape.radius = 0.6f;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.6f, 1.f, 1.6f);
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = engine::Gradient({{0.f, Vec4(1.f, 0.95f, 0.7f, 1.f)},
                                                   {0.4f, Vec4(1.f, 0.5f, 0.12f, 0.85f)},
                                                   {1.f, Vec4(0.4f, 0.1f, 0.02f, 0.f)}});
    // Additive blending brightens what lies behind, which suits fire; the gradient's alpha ends at
    // 0, so the particles vanish without a pop.
    ps.renderer.blendMode = engine::ParticleBlendMode::Additive;
    return ps;
}

// Slower and longer-lived than the fireball, so it lingers after the flash. Besides the burst it
// keeps emitting for its duration: 30 a second over 1.2 s is about 36 more particles.
engine::ParticleSystem& Smoke(engine::Transform& parent) {
    engine::GameObject& go = engine::GameObject::Create("Smoke", &parent);
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.looping = false;
    ps.main.duration = 1.2f;
    ps.main.startLifetime = {2.f, 3.5f};
    ps.main.startSpeed = {1.f, 3.5f};
    ps.main.startSize = {1.5f, 3.f};
    ps.main.startColor = {Vec4(0.22f, 0.2f, 0.19f, 0.8f), Vec4(0.35f, 0.33f, 0.3f, 0.7f)};
    ps.main.gravityModifier = -0.05f;
    ps.main.simulationSpace = engine::ParticleSimulationSpace::World;
    ps.emission.rateOverTime = 30.f;
    ps.emission.bursts = {engine::ParticleBurst{0.f, 25, 35, 1, 0.01f, 1.f}};
    ps.shape.shapeType = engine::ParticleShapeType::Hemisphere;
    ps.shape.radius = 1.2f;
    ps.sizeOverLifetime.enabled = true;
    ps.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.7f, 1.f, 2.2f);
    ps.colorOverLifetime.enabled = true;
    ps.colorOverLifetime.color = engine::Gradient::Fade(Vec4(1.f), Vec4(1.f, 1.f, 1.f, 0.f));
    // Alpha blending lets the dark colours cover what is behind them; added to the picture, they
    // would brighten it instead.
    ps.renderer.blendMode = engine::ParticleBlendMode::AlphaBlend;
    return ps;
}

}  // namespace

void BuildPhysicsShowcase(engine::Scene&) {
    // Render settings are static, shared state rather than part of an object in the scene. The
    // crates are about 15 units from the camera, inside the 25 where fog starts, while the
    // ground's far edge, some 45 away, lies within the fog range.
    render::RenderSettings::fog = true;
    render::RenderSettings::fogColor = Vec4(0.62f, 0.68f, 0.74f, 1.f);
    render::RenderSettings::fogStartDistance = 25.f;
    render::RenderSettings::fogEndDistance = 90.f;

    engine::GameObject& cam = engine::GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition(Vec3(0.f, 6.f, -15.f));
    cam.transform().LookAt(Vec3(0.f, 2.f, 0.f));
    cam.AddComponent<render::Camera>().fieldOfView = 55.f;

    engine::GameObject& sun = engine::GameObject::Create("Sun");
    sun.transform().SetRotation(engine::math::Euler(50.f, -30.f, 0.f));
    auto& light = sun.AddComponent<render::Light>();
    light.colorTemperature = 5600.f;
    light.intensity = 1.2f;
    render::RenderSettings::sun = &light;

    // A unit box stretched by the transform to 60 by 60. Its centre is half a unit down, so the
    // top lies at y = 0, where the lowest crates rest.
    Solid("Ground", render::Mesh::CreateBox(Vec3(1.f)), Lit(Vec4(0.36f, 0.42f, 0.3f, 1.f)),
          Vec3(0.f, -0.5f, 0.f), Vec3(1.f))
        .transform()
        .SetLocalScale(Vec3(60.f, 1.f, 60.f));

    // A pyramid of crates, settled before the blast.
    const auto crateMesh = render::Mesh::CreateBox(Vec3(1.f));
    const auto wood = Lit(Vec4(0.62f, 0.45f, 0.26f, 1.f));
    const auto steel = Lit(Vec4(0.42f, 0.46f, 0.5f, 1.f));
    // Counts crates across rows, not within one: numbers 0, 3, 6, 9 and 12 of the 15 are steel.
    // The material changes the look alone, as the mass is the same for both.
    int n = 0;
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i < 5 - row; ++i) {
            // Centres the row on x = 0. Row 0 has five crates from -2.1 to 2.1, row 1 four from
            // -1.575 to 1.575, so each upper crate straddles two below. The 1.05 spacing leaves a
            // 0.05 gap between unit boxes, which keeps neighbours from starting in contact.
            const float x = (static_cast<float>(i) - static_cast<float>(4 - row) * 0.5f) * 1.05f;
            engine::GameObject& crate = Solid("Crate", crateMesh, (n++ % 3 == 0) ? steel : wood,
                                              Vec3(x, 0.5f + row * 1.0f, 0.f), Vec3(1.f));
            crate.AddComponent<engine::Rigidbody>().mass = 2.f;
        }
    }

    engine::GameObject& blast = engine::GameObject::Create("Explosion");
    // Low down on the camera's side of the pyramid, whose front face is at z = -0.5, and a little
    // right of the middle, so the push is not symmetrical.
    blast.transform().SetPosition(Vec3(0.6f, 0.3f, -1.2f));
    auto& demo = blast.AddComponent<game::ExplosionDemo>();
    demo.delaySeconds = 0.75f;
    demo.repeatSeconds = 4.f;
    demo.flash = &Fireball(blast.transform());
    demo.smoke = &Smoke(blast.transform());
    auto sound = engine::AssetDatabase::Default().Load<game::SoundEvent>("sounds", "ExplosionLarge");
    // A sound that fails to load is logged and the field left alone; the rest of the demo is
    // already set up by then.
    if (sound) {
        demo.sound = sound.Value();
    } else {
        engine::LogError("DevPhysicsShowcase: " + sound.ErrorMessage());
    }
}

}  // namespace scenes
