/*
 * Builds the enemies' two missile trucks and the rockets they fire from simple shapes. Each
 * truck's hull is a model on the root, and its moving parts are nested child objects, so turning
 * or sliding a parent carries along the models, launch points and boosters below it. The rockets
 * are a single model with a smoke trail on the same object. Child, HitBox, Wheels, Trail and
 * Booster are the steps these builders share.
 */
#include "scenes/battle/LauncherVisuals.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "scenes/battle/ModelKit.h"

namespace scenes::battle {

namespace {

using engine::Vec3;
using engine::Vec4;

engine::GameObject& Child(engine::GameObject& parent, const char* name, const Vec3& localPosition) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
    go.transform().SetLocalPosition(localPosition);
    return go;
}

// The box belongs to the root, so it stays with the hull when a turret or carrier below it moves.
void HitBox(engine::GameObject& root, const Vec3& center, const Vec3& size) {
    auto& box = root.AddComponent<engine::BoxCollider>();
    box.center = center;
    box.size = size;
}

// Each z gives a pair of wheels. Their centres are one radius above the ground so that they touch
// it at height 0, and the 90 degree turn about Z lays the cylinder's axis across the truck.
void Wheels(ModelKit& kit, float halfWidth, std::initializer_list<float> zs, float radius) {
    for (const float x : {-halfWidth, halfWidth})
        for (const float z : zs)
            kit.Cylinder(Paint::Gunmetal, Vec3(x, radius, z), radius, 0.4f, Vec3(0.f, 0.f, 90.f));
}

// The wide smoke a big rocket motor leaves, on the projectile so a pooled shot keeps it.
void Trail(engine::GameObject& projectile, float width, float seconds, const Vec4& start) {
    auto& t = projectile.AddComponent<engine::render::TrailRenderer>();
    t.time = seconds;
    t.startWidth = width;
    // The smoke spreads to five times its starting width: 0.35 ends at 1.75 and 1.2 ends at 6.
    t.endWidth = width * 5.f;
    t.startColor = start;
    // Alpha 0 at the old end lets the trail fade out rather than stop at an edge.
    t.endColor = Vec4(0.6f, 0.58f, 0.55f, 0.f);
    t.minVertexDistance = 0.5f;
    // PaintMaterial keeps only a weak pointer, so the trail's own reference is what holds the
    // smoke material.
    t.sharedMaterials = {PaintMaterial(Paint::Smoke)};
}

// Switched on by the launcher per missile: fire at the nozzle, then a rolling grey cloud.
void Booster(engine::GameObject& parent, const char* name, const Vec3& at, const Vec3& euler, float scale) {
    engine::GameObject& go = Child(parent, name, at);
    // The rotation aims the plume; the smoke child below inherits it and so blows the same way.
    go.transform().SetLocalRotation(engine::math::Euler(euler));
    auto& fire = go.AddComponent<engine::ParticleSystem>();
    fire.main.playOnAwake = false;
    fire.main.looping = true;
    fire.main.duration = 1.f;
    // In world space, particles already in the air stay where they are when the canister tilts or
    // slides.
    fire.main.simulationSpace = engine::ParticleSimulationSpace::World;
    fire.main.startLifetime = {0.25f, 0.5f};
    // `scale` changes speed, size and nozzle radius but not lifetimes or rates, so a larger
    // booster costs no more particles: at most about 90 * 0.5 = 45 of fire and 40 * 3 = 120 of
    // smoke at once.
    fire.main.startSpeed = {6.f * scale, 12.f * scale};
    fire.main.startSize = {0.6f * scale, 1.3f * scale};
    fire.main.startColor = {Vec4(1.f, 0.9f, 0.55f, 1.f), Vec4(1.f, 0.55f, 0.15f, 1.f)};
    // Playing this system is not enough to show fire: its emission must be enabled too, and the
    // rate below is then already in place.
    fire.emission.enabled = false;
    fire.emission.rateOverTime = 90.f;
    fire.shape.shapeType = engine::ParticleShapeType::Cone;
    fire.shape.angle = 14.f;
    fire.shape.radius = 0.25f * scale;
    fire.sizeOverLifetime.enabled = true;
    fire.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.6f, 1.f, 1.6f);
    fire.colorOverLifetime.enabled = true;
    fire.colorOverLifetime.color = engine::Gradient::Fade(Vec4(1.f), Vec4(1.f, 0.35f, 0.1f, 0.f));
    fire.renderer.blendMode = engine::ParticleBlendMode::Additive;

    engine::GameObject& cloud = Child(go, "Smoke", Vec3(0.f));
    auto& smoke = cloud.AddComponent<engine::ParticleSystem>();
    smoke.main.playOnAwake = false;
    smoke.main.looping = true;
    smoke.main.duration = 1.f;
    smoke.main.simulationSpace = engine::ParticleSimulationSpace::World;
    smoke.main.startLifetime = {1.5f, 3.f};
    smoke.main.startSpeed = {3.f * scale, 7.f * scale};
    smoke.main.startSize = {1.5f * scale, 3.f * scale};
    smoke.main.startColor = {Vec4(0.85f, 0.83f, 0.8f, 0.8f), Vec4(0.7f, 0.68f, 0.65f, 0.7f)};
    // Negative gravity makes the smoke drift slowly upwards.
    smoke.main.gravityModifier = -0.05f;
    smoke.emission.rateOverTime = 40.f;
    smoke.shape.shapeType = engine::ParticleShapeType::Cone;
    smoke.shape.angle = 35.f;
    smoke.shape.radius = 0.5f * scale;
    smoke.sizeOverLifetime.enabled = true;
    smoke.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.5f, 1.f, 2.2f);
    smoke.colorOverLifetime.enabled = true;
    // Smoke starts transparent, is full after a tenth of its life and then thins out, so puffs do
    // not pop into view. One that lives 3 s is at its fullest at 0.3 s.
    smoke.colorOverLifetime.color = engine::Gradient({{0.f, Vec4(1.f, 1.f, 1.f, 0.f)},
                                                      {0.1f, Vec4(1.f, 1.f, 1.f, 1.f)},
                                                      {1.f, Vec4(0.8f, 0.8f, 0.8f, 0.f)}});
    smoke.renderer.blendMode = engine::ParticleBlendMode::AlphaBlend;
}

}  // namespace

// The turret carries two holders, and each holder carries its pod and launch point: the turret can
// turn for direction and the holders tilt for height without touching the hull.
void BuildAntiAirLauncherVisual(engine::GameObject& root) {
    AttachSharedModel(root, "AntiAirHull", [&](ModelKit& hull) {
        Wheels(hull, 1.25f, {-2.1f, -0.8f, 2.1f}, 0.55f);
        hull.Box(Paint::EnemyGreen, Vec3(0.f, 1.05f, -0.3f), Vec3(2.5f, 0.8f, 5.2f));  // bed
        hull.Box(Paint::EnemyGreen, Vec3(0.f, 1.45f, 2.35f), Vec3(2.4f, 1.5f, 1.3f));  // cab
        // The cab's front is at 2.35 + 0.65 = 3, and this pane reaches 3.03, so the two faces do
        // not share a plane and flicker.
        hull.Box(Paint::EnemyDark, Vec3(0.f, 1.8f, 3.01f), Vec3(2.f, 0.5f, 0.04f));    // windscreen
        hull.Box(Paint::EnemyRed, Vec3(0.f, 2.22f, 2.35f), Vec3(2.41f, 0.06f, 1.31f));
        hull.Box(Paint::EnemyDark, Vec3(-1.3f, 1.5f, -0.9f), Vec3(0.1f, 0.4f, 2.6f));  // stowage
        hull.Box(Paint::EnemyDark, Vec3(1.3f, 1.5f, -0.9f), Vec3(0.1f, 0.4f, 2.6f));
        hull.BlobShadow(3.6f, 7.f);
    });
    AttachShadowProxy(root, "AntiAirHull", [](ModelKit& kit) {
        kit.Box(Paint::Gunmetal, Vec3(0.f, 1.1f, 0.f), Vec3(2.5f, 1.6f, 6.f));
    });
    // The bed's top is at 1.05 + 0.4 = 1.45, so the turret's origin sits right on it.
    engine::GameObject& turret = Child(root, "Turret", Vec3(0.f, 1.45f, -0.8f));
    AttachSharedModel(turret, "AntiAirTurret", [&](ModelKit& top) {
        top.Cylinder(Paint::EnemyDark, Vec3(0.f, 0.12f, 0.f), 0.9f, 0.25f);
        top.Box(Paint::EnemyGreen, Vec3(0.f, 0.5f, 0.f), Vec3(1.1f, 0.6f, 1.2f));
        top.Cylinder(Paint::Gunmetal, Vec3(0.f, 1.3f, -0.4f), 0.06f, 1.2f);  // radar mast
        top.Box(Paint::EnemyRed, Vec3(0.f, 1.95f, -0.4f), Vec3(1.2f, 0.35f, 0.08f), Vec3(-15.f, 0.f, 0.f));
        // The trunnion is at height 0.7, the same as the holders, and reaches 1.2 to each side,
        // past their origins at 1.05. Move one and the other has to follow.
        top.Cylinder(Paint::Gunmetal, Vec3(0.f, 0.7f, 0.f), 0.1f, 2.4f, Vec3(0.f, 0.f, 90.f));  // trunnion
    });
    for (const bool left : {true, false}) {
        const float x = left ? -1.05f : 1.05f;
        engine::GameObject& holder = Child(turret, left ? "LeftHolder" : "RightHolder", Vec3(x, 0.7f, 0.f));
        // Both sides use one model name, so the shape must not depend on `left` or `x`; the
        // holder's position alone sets them apart.
        AttachSharedModel(holder, "AntiAirRocketPod", [&](ModelKit& pod) {
            pod.Box(Paint::EnemyGreen, Vec3(0.f, 0.f, 0.2f), Vec3(0.95f, 0.7f, 2.6f));
            pod.Box(Paint::EnemyRed, Vec3(0.f, 0.36f, 0.2f), Vec3(0.96f, 0.03f, 2.61f));
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col) {
                    // Two rows of three tubes: columns at -0.3, 0 and 0.3, rows at -0.16 and 0.16.
                    // The pod's front is at 0.2 + 1.3 = 1.5, so the mouths sit just on it.
                    const Vec3 mouth(-0.3f + 0.3f * static_cast<float>(col),
                                     -0.16f + 0.32f * static_cast<float>(row), 1.51f);
                    pod.Cylinder(Paint::EnemyDark, mouth, 0.12f, 0.04f, Vec3(90.f, 0.f, 0.f));
                    pod.Cone(Paint::RocketBody, mouth - Vec3(0.f, 0.f, 0.05f), 0.08f, 0.12f,
                             Vec3(90.f, 0.f, 0.f));
                }
        });
        // A quarter unit in front of the pod, and under the holder, so it follows the holder's
        // aim.
        Child(holder, "LaunchPoint", Vec3(0.f, 0.f, 1.75f));
    }
    // Covers height 0 to 2.4; the radar panel, at 1.45 + 1.95 = 3.4, stands above it.
    HitBox(root, Vec3(0.f, 1.2f, 0.f), Vec3(2.8f, 2.4f, 6.2f));
}

// The moving parts form a chain: the carrier holds the barrel, the barrel holds the slide, and the
// slide holds the canister, launch point and both boosters. Raising the barrel tilts everything
// after it, and moving the slide shifts the canister along the rail.
void BuildBallisticLauncherVisual(engine::GameObject& root) {
    AttachSharedModel(root, "BallisticHull", [&](ModelKit& hull) {
        Wheels(hull, 1.35f, {-3.6f, -2.3f, 1.6f, 2.9f}, 0.62f);
        hull.Box(Paint::EnemyGreen, Vec3(0.f, 1.2f, -0.6f), Vec3(2.7f, 0.7f, 8.2f));   // chassis
        hull.Box(Paint::EnemyGreen, Vec3(0.f, 1.75f, 3.85f), Vec3(2.7f, 1.6f, 1.5f));  // cab
        hull.Box(Paint::EnemyDark, Vec3(0.f, 2.1f, 4.61f), Vec3(2.3f, 0.55f, 0.04f));
        hull.Box(Paint::EnemyRed, Vec3(0.f, 2.57f, 3.85f), Vec3(2.71f, 0.06f, 1.51f));
        hull.Box(Paint::EnemyDark, Vec3(0.f, 1.62f, -4.5f), Vec3(2.2f, 0.5f, 0.4f));  // rear jack beam
        // The jack legs are 1.4 high and centred at 0.7, so they reach the ground.
        hull.Box(Paint::Gunmetal, Vec3(-1.2f, 0.7f, -4.5f), Vec3(0.3f, 1.4f, 0.3f));
        hull.Box(Paint::Gunmetal, Vec3(1.2f, 0.7f, -4.5f), Vec3(0.3f, 1.4f, 0.3f));
        hull.BlobShadow(4.f, 10.5f);
    });
    AttachShadowProxy(root, "BallisticHull", [](ModelKit& kit) {
        kit.Box(Paint::Gunmetal, Vec3(0.f, 1.2f, -0.3f), Vec3(2.7f, 1.8f, 9.f));
    });
    // Hinged at the rear of the bed; the canister lies along the truck nose-forward over the cab.
    engine::GameObject& carrier = Child(root, "Carrier", Vec3(0.f, 1.75f, -4.2f));
    AttachSharedModel(carrier, "BallisticCarrier", [&](ModelKit& kit) {
        kit.Box(Paint::EnemyDark, Vec3(0.f, 0.08f, 0.2f), Vec3(1.6f, 0.16f, 1.f));
        kit.Box(Paint::Gunmetal, Vec3(0.f, 0.35f, 0.f), Vec3(0.7f, 0.5f, 0.5f));
    });
    engine::GameObject& barrel = Child(carrier, "Barrel", Vec3(0.f, 0.6f, 0.f));
    AttachSharedModel(barrel, "BallisticErector", [&](ModelKit& kit) {
        // The rail runs from 0 to 8.4 along z, starting at the barrel's origin, so a turn about X
        // lifts its far end while the rear stays at the hinge.
        kit.Box(Paint::EnemyDark, Vec3(0.f, -0.15f, 4.2f), Vec3(1.3f, 0.2f, 8.4f));  // erector rail
        kit.Box(Paint::Gunmetal, Vec3(-0.55f, 0.1f, 4.2f), Vec3(0.12f, 0.4f, 8.f));
        kit.Box(Paint::Gunmetal, Vec3(0.55f, 0.1f, 4.2f), Vec3(0.12f, 0.4f, 8.f));
    });
    // At rest the slide's origin is at height 1.75 + 0.6 + 0.55 = 2.9 and z -4.2 + 0.4 = -3.8 on
    // the truck.
    engine::GameObject& slide = Child(barrel, "Slide", Vec3(0.f, 0.55f, 0.4f));
    AttachSharedModel(slide, "BallisticCanister", [&](ModelKit& kit) {
        kit.Cylinder(Paint::EnemyGreen, Vec3(0.f, 0.f, 3.9f), 0.55f, 7.8f, Vec3(90.f, 0.f, 0.f));
        for (const float z : {0.6f, 3.9f, 7.2f})
            kit.Cylinder(Paint::EnemyRed, Vec3(0.f, 0.f, z), 0.57f, 0.18f, Vec3(90.f, 0.f, 0.f));
        kit.Cylinder(Paint::EnemyDark, Vec3(0.f, 0.f, 7.82f), 0.42f, 0.04f, Vec3(90.f, 0.f, 0.f));  // mouth
        // The nose tip reaches 7.7 + 0.25 = 7.95, past the mouth disc that ends at 7.84, so the
        // missile can be seen in its canister.
        kit.Cone(Paint::RocketBody, Vec3(0.f, 0.f, 7.7f), 0.4f, 0.5f, Vec3(90.f, 0.f, 0.f));        // nose
    });
    // Ahead of the nose tip by 0.35, and carried by the slide, so it is right at any elevation.
    Child(slide, "LaunchPoint", Vec3(0.f, 0.f, 8.3f));
    Booster(slide, "Booster", Vec3(0.f, 0.f, 8.f), Vec3(0.f), 1.f);  // out of the mouth after the missile
    // Turning 180 degrees about X points the cone backwards, and the origin is 0.2 behind the
    // canister's rear end. At scale 1.4 the fire leaves at 8.4 to 16.8, against 6 to 12 at the
    // mouth.
    Booster(slide, "RearBooster", Vec3(0.f, 0.f, -0.2f), Vec3(180.f, 0.f, 0.f), 1.4f);  // and out of its rear
    HitBox(root, Vec3(0.f, 1.3f, -0.2f), Vec3(3.f, 2.6f, 9.8f));
}

// The body is centred on the root and points along +Z. No collider is added here.
void BuildEnemyRocketVisual(engine::GameObject& root) {
    AttachSharedModel(root, "EnemyRocket", [&](ModelKit& kit) {
        kit.Cylinder(Paint::EnemyDark, Vec3(0.f), 0.08f, 1.3f, Vec3(90.f, 0.f, 0.f));
        kit.Cone(Paint::EnemyRed, Vec3(0.f, 0.f, 0.78f), 0.085f, 0.28f, Vec3(90.f, 0.f, 0.f));
        for (int i = 0; i < 4; ++i)
            kit.Box(Paint::EnemyDark, Vec3(0.f, 0.f, -0.55f), Vec3(0.02f, 0.36f, 0.2f),
                    Vec3(0.f, 0.f, 90.f * static_cast<float>(i)));
        // ExhaustGlow is additive, so BakePaint gives it its own material instead of a place under
        // the palette's.
        kit.Sphere(Paint::ExhaustGlow, Vec3(0.f, 0.f, -0.85f), Vec3(0.4f, 0.4f, 0.9f));
    });
    Trail(root, 0.35f, 1.8f, Vec4(0.92f, 0.9f, 0.86f, 0.8f));
}

void BuildBallisticMissileVisual(engine::GameObject& root) {
    AttachSharedModel(root, "BallisticMissile", [&](ModelKit& kit) {
        kit.Cylinder(Paint::RocketBody, Vec3(0.f), 0.38f, 6.f, Vec3(90.f, 0.f, 0.f));
        kit.Cone(Paint::RocketBody, Vec3(0.f, 0.f, 3.5f), 0.38f, 1.f, Vec3(90.f, 0.f, 0.f));
        kit.Cylinder(Paint::EnemyRed, Vec3(0.f, 0.f, 2.2f), 0.39f, 0.3f, Vec3(90.f, 0.f, 0.f));
        kit.Cylinder(Paint::EnemyDark, Vec3(0.f, 0.f, -1.f), 0.39f, 0.5f, Vec3(90.f, 0.f, 0.f));
        // Starting at 45 degrees sets the fins in an X. Each plate is 1.4 across and centred on
        // the axis, so it stands 0.7 - 0.38 = 0.32 out of the body.
        for (int i = 0; i < 4; ++i)
            kit.Box(Paint::EnemyDark, Vec3(0.f, 0.f, -2.6f), Vec3(0.05f, 1.4f, 0.8f),
                    Vec3(0.f, 0.f, 45.f + 90.f * static_cast<float>(i)));
        kit.Sphere(Paint::ExhaustGlow, Vec3(0.f, 0.f, -3.6f), Vec3(1.1f, 1.1f, 2.6f));
    });
    // Wider and longer-lived than the small rocket's trail: 5 s against 1.8 s.
    Trail(root, 1.2f, 5.f, Vec4(0.95f, 0.93f, 0.9f, 0.9f));
}

}  // namespace scenes::battle
