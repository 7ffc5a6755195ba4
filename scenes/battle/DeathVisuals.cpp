/*
 * Builds what is seen when a unit dies: a looping fire, a one-time nuclear blast and a soldier's
 * jointed body. The two effects are sets of particle systems, made by System as children of the
 * given root and then tuned in place; they start by themselves when they awake. The ragdoll is
 * prepared ahead and left inactive with its bodies kinematic. To throw it, the caller must
 * activate the returned object and make the bodies dynamic.
 */
#include "scenes/battle/DeathVisuals.h"

#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "scenes/battle/ModelKit.h"
#include "scenes/battle/UnitVisuals.h"

namespace scenes::battle {

namespace {

using engine::Vec3;
using engine::Vec4;

// Simulating in world space leaves particles where they were emitted, so smoke trails behind a
// root that moves instead of being dragged along. A system that does not loop stops emitting after
// its main.duration, which callers set.
engine::ParticleSystem& System(engine::GameObject& parent, const char* name, bool looping) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.main.playOnAwake = true;
    ps.main.looping = looping;
    ps.main.simulationSpace = engine::ParticleSimulationSpace::World;
    return ps;
}

}  // namespace

// Scale multiplies sizes, speeds, the emitter radius and the smoke's offset, but not lifetimes,
// rates or angles. A larger fire therefore keeps the same rhythm and number of particles and just
// reaches further.
void BuildFireVisual(engine::GameObject& root, float scale) {
    auto& flames = System(root, "Flames", true);
    flames.main.duration = 1.f;
    flames.main.startLifetime = {0.4f, 0.9f};
    flames.main.startSpeed = {1.f * scale, 2.6f * scale};
    flames.main.startSize = {0.5f * scale, 1.2f * scale};
    flames.main.startColor = {Vec4(1.f, 0.75f, 0.3f, 1.f), Vec4(1.f, 0.4f, 0.08f, 1.f)};
    // Negative gravity makes the flames gain speed upwards.
    flames.main.gravityModifier = -0.1f;
    // Above what can be alive at once: 34 a second for at most 0.9 s is about 31. A higher rate or
    // longer lifetime needs this cap checked too.
    flames.main.maxParticles = 60;
    flames.emission.rateOverTime = 34.f;
    flames.shape.shapeType = engine::ParticleShapeType::Cone;
    flames.shape.angle = 12.f;
    flames.shape.radius = 0.5f * scale;
    // The cone emits along its own Z; this turn points it up.
    flames.shape.rotation = Vec3(-90.f, 0.f, 0.f);
    flames.sizeOverLifetime.enabled = true;
    flames.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.2f);
    flames.colorOverLifetime.enabled = true;
    flames.colorOverLifetime.color = engine::Gradient({{0.f, Vec4(1.f, 0.9f, 0.6f, 1.f)},
                                                       {0.5f, Vec4(1.f, 0.45f, 0.1f, 0.8f)},
                                                       {1.f, Vec4(0.4f, 0.1f, 0.02f, 0.f)}});
    flames.renderer.blendMode = engine::ParticleBlendMode::Additive;

    auto& smoke = System(root, "FireSmoke", true);
    smoke.main.duration = 1.f;
    // Flames show first, and the smoke then starts from 0.6 * scale higher up.
    smoke.main.startDelay = 0.2f;
    smoke.main.startLifetime = {2.5f, 4.f};
    smoke.main.startSpeed = {1.5f * scale, 3.f * scale};
    smoke.main.startSize = {1.f * scale, 2.2f * scale};
    smoke.main.startColor = {Vec4(0.1f, 0.09f, 0.08f, 0.8f), Vec4(0.22f, 0.2f, 0.18f, 0.7f)};
    smoke.main.gravityModifier = -0.04f;
    // 12 a second for at most 4 s is 48 puffs, so the cap does not cut the column short.
    smoke.main.maxParticles = 60;
    smoke.emission.rateOverTime = 12.f;
    smoke.shape.shapeType = engine::ParticleShapeType::Cone;
    smoke.shape.angle = 10.f;
    smoke.shape.radius = 0.4f * scale;
    smoke.shape.position = Vec3(0.f, 0.6f * scale, 0.f);
    smoke.shape.rotation = Vec3(-90.f, 0.f, 0.f);
    smoke.sizeOverLifetime.enabled = true;
    smoke.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.5f, 1.f, 2.5f);
    smoke.colorOverLifetime.enabled = true;
    // Alpha climbs from 0 over the first 15% of a puff's life, so puffs fade in instead of popping
    // up, and then falls back to 0 before they are removed.
    smoke.colorOverLifetime.color = engine::Gradient({{0.f, Vec4(1.f, 1.f, 1.f, 0.f)},
                                                      {0.15f, Vec4(1.f, 1.f, 1.f, 1.f)},
                                                      {1.f, Vec4(0.8f, 0.8f, 0.8f, 0.f)}});
    smoke.renderer.blendMode = engine::ParticleBlendMode::AlphaBlend;
}

// Three one-shot systems that overlap in time: the fireball and the dust ring burst at once, while
// the column begins 0.2 s later and feeds for 4 s. Sizes are fixed, with no scale to pass.
void BuildNuclearBlastVisual(engine::GameObject& root) {
    auto& flash = System(root, "NuclearFireball", false);
    flash.main.duration = 1.2f;
    flash.main.startLifetime = {1.2f, 2.4f};
    flash.main.startSpeed = {4.f, 14.f};
    flash.main.startSize = {6.f, 14.f};
    flash.main.startColor = {Vec4(1.f, 0.98f, 0.85f, 1.f), Vec4(1.f, 0.55f, 0.15f, 1.f)};
    flash.main.gravityModifier = -0.3f;
    // With no steady rate, the burst at time 0 is the one source of particles: 90 to 110 of them,
    // thrown out together.
    flash.emission.rateOverTime = 0.f;
    flash.emission.bursts = {engine::ParticleBurst{0.f, 90, 110, 1, 0.01f, 1.f}};
    flash.shape.shapeType = engine::ParticleShapeType::Hemisphere;
    flash.shape.radius = 6.f;
    flash.sizeOverLifetime.enabled = true;
    flash.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.6f, 1.f, 1.8f);
    flash.colorOverLifetime.enabled = true;
    flash.colorOverLifetime.color = engine::Gradient({{0.f, Vec4(1.f, 1.f, 0.95f, 1.f)},
                                                      {0.3f, Vec4(1.f, 0.6f, 0.2f, 0.9f)},
                                                      {1.f, Vec4(0.4f, 0.1f, 0.03f, 0.f)}});
    flash.renderer.blendMode = engine::ParticleBlendMode::Additive;

    auto& ring = System(root, "DustRing", false);
    ring.main.duration = 0.5f;
    ring.main.startLifetime = {2.5f, 3.5f};
    // No gravity or drag is set for the ring, so the dust keeps its speed: from 18 * 2.5 = 45 m to
    // 26 * 3.5 = 91 m outwards.
    ring.main.startSpeed = {18.f, 26.f};
    ring.main.startSize = {3.f, 6.f};
    ring.main.startColor = {Vec4(0.6f, 0.52f, 0.4f, 0.8f), Vec4(0.5f, 0.44f, 0.36f, 0.7f)};
    ring.emission.rateOverTime = 0.f;
    ring.emission.bursts = {engine::ParticleBurst{0.f, 70, 80, 1, 0.01f, 1.f}};
    ring.shape.shapeType = engine::ParticleShapeType::Cone;
    ring.shape.angle = 88.f;  // flat: out along the ground
    ring.shape.radius = 3.f;
    ring.shape.rotation = Vec3(-90.f, 0.f, 0.f);
    ring.sizeOverLifetime.enabled = true;
    ring.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.7f, 1.f, 2.f);
    ring.colorOverLifetime.enabled = true;
    ring.colorOverLifetime.color = engine::Gradient::Fade(Vec4(1.f), Vec4(1.f, 1.f, 1.f, 0.f));
    ring.renderer.blendMode = engine::ParticleBlendMode::AlphaBlend;

    auto& column = System(root, "Column", false);
    column.main.duration = 4.f;
    column.main.startDelay = 0.2f;
    column.main.startLifetime = {6.f, 9.f};
    column.main.startSpeed = {7.f, 11.f};
    column.main.startSize = {4.f, 8.f};
    column.main.startColor = {Vec4(0.35f, 0.27f, 0.2f, 0.9f), Vec4(0.55f, 0.45f, 0.36f, 0.8f)};
    // At the usual 9.81 m/s² this takes about 0.78 m/s off the rise each second. The slowest puff,
    // at 7 m/s, has all but stopped after the longest life of 9 s, so the column hangs and does
    // not sink back.
    column.main.gravityModifier = 0.08f;  // slows at the top and spreads into the cap
    // 45 a second for 4 s makes 180 puffs. Lifetimes start at 6 s, so they are all alive when
    // emission ends, and a cap under 180 would thin the top of the column.
    column.main.maxParticles = 220;
    column.emission.rateOverTime = 45.f;
    column.shape.shapeType = engine::ParticleShapeType::Cone;
    column.shape.angle = 7.f;
    column.shape.radius = 2.5f;
    column.shape.rotation = Vec3(-90.f, 0.f, 0.f);
    column.sizeOverLifetime.enabled = true;
    // Puffs grow to 3.2 times their starting size while they slow down, which is what widens the
    // top.
    column.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.6f, 1.f, 3.2f);
    column.colorOverLifetime.enabled = true;
    column.colorOverLifetime.color = engine::Gradient({{0.f, Vec4(1.f, 0.7f, 0.4f, 0.f)},
                                                       {0.1f, Vec4(1.f, 0.8f, 0.6f, 1.f)},
                                                       {0.7f, Vec4(0.8f, 0.75f, 0.7f, 0.8f)},
                                                       {1.f, Vec4(0.6f, 0.6f, 0.6f, 0.f)}});
    column.renderer.blendMode = engine::ParticleBlendMode::AlphaBlend;
}

// Makes one object per row of the limb table, with a box model, a matching collider and a body,
// then joins it to an earlier row. The limbs are siblings under "Ragdoll" rather than nested, so
// the joints alone hold them together once the bodies move.
engine::GameObject& BuildSoldierRagdoll(engine::GameObject& root, Side side) {
    const bool ally = side == Side::Ally;
    const Paint uniform = ally ? Paint::AllySand : Paint::EnemyGreen;
    const Paint gear = ally ? Paint::AllyOlive : Paint::EnemyDark;
    engine::GameObject& ragdoll = engine::GameObject::Create("Ragdoll", &root.transform());
    // Done before any limb is added, so that the parts are built under an inactive parent and do
    // not enter the running scene yet.
    ragdoll.SetActive(false);
    // The sides differ in paint, so their shared models need different names; under one name they
    // could not keep their own colours.
    const std::string prefix = ally ? "AllyRagdoll" : "EnemyRagdoll";
    // One row of the body: its place and size in the standing pose, then how it is tied to its
    // parent. Swing and twist are limits in degrees.
    struct Limb {
        const char* name;
        Vec3 at, size;
        Paint paint;
        float mass;
        int parent;   // index of the limb it hangs from; -1 for the pelvis
        Vec3 anchor;  // in the limb's own space: where it meets its parent
        float swing, twist;
    };
    // A parent must stand above its children, because the loop looks it up among the bodies made
    // so far. Each anchor should land where the two boxes meet: a leg centred at y = 0.42 with its
    // anchor 0.42 higher joins at 0.84, inside the pelvis, which spans 0.8 to 1.1.
    const Limb limbs[] = {
        {"Pelvis", Vec3(0.f, 0.95f, 0.f), Vec3(0.4f, 0.3f, 0.26f), uniform, 12.f, -1, Vec3(0.f), 0.f, 0.f},
        {"Torso", Vec3(0.f, 1.3f, 0.f), Vec3(0.48f, 0.45f, 0.3f), gear, 18.f, 0, Vec3(0.f, -0.22f, 0.f), 30.f,
         20.f},
        {"Head", Vec3(0.f, 1.64f, 0.02f), Vec3(0.28f, 0.28f, 0.28f), gear, 5.f, 1, Vec3(0.f, -0.14f, 0.f),
         40.f, 40.f},
        {"ArmL", Vec3(-0.34f, 1.25f, 0.f), Vec3(0.13f, 0.58f, 0.14f), uniform, 3.f, 1, Vec3(0.f, 0.27f, 0.f),
         80.f, 30.f},
        {"ArmR", Vec3(0.34f, 1.25f, 0.f), Vec3(0.13f, 0.58f, 0.14f), uniform, 3.f, 1, Vec3(0.f, 0.27f, 0.f),
         80.f, 30.f},
        {"LegL", Vec3(-0.12f, 0.42f, 0.f), Vec3(0.16f, 0.84f, 0.2f), uniform, 9.f, 0, Vec3(0.f, 0.42f, 0.f),
         60.f, 15.f},
        {"LegR", Vec3(0.12f, 0.42f, 0.f), Vec3(0.16f, 0.84f, 0.2f), uniform, 9.f, 0, Vec3(0.f, 0.42f, 0.f),
         60.f, 15.f},
    };
    std::vector<engine::Rigidbody*> bodies;
    for (const Limb& limb : limbs) {
        engine::GameObject& go = engine::GameObject::Create(limb.name, &ragdoll.transform());
        go.transform().SetLocalPosition(limb.at);
        AttachSharedModel(go, prefix + limb.name, [&](ModelKit& kit) {
            kit.Box(limb.paint, Vec3(0.f), limb.size);
            // The face: the sphere reaches z = 0.16, just past the front of the head box at 0.14.
            if (std::string(limb.name) == "Head")
                kit.Sphere(Paint::Skin, Vec3(0.f, -0.02f, 0.06f), Vec3(0.2f));
        });
        go.AddComponent<engine::BoxCollider>().size = limb.size;
        auto& body = go.AddComponent<engine::Rigidbody>();
        body.mass = limb.mass;
        body.drag = 0.1f;
        body.angularDrag = 0.6f;
        // Kinematic bodies ignore gravity and forces, so the limbs hold the pose until they are
        // released.
        body.SetKinematic(true);
        // Added before the pelvis leaves the loop, so that positions in this list match the
        // table's rows.
        bodies.push_back(&body);
        if (limb.parent < 0) continue;
        auto& joint = go.AddComponent<engine::ConeTwistJoint>();
        joint.connectedBody = bodies[static_cast<std::size_t>(limb.parent)];
        joint.anchor = limb.anchor;
        // Y runs along the limb's length, so twist is a turn about that length and swing a lean
        // away from it.
        joint.axis = Vec3(0.f, 1.f, 0.f);
        // Equal limits give a round cone: an arm may lean 80 degrees in any direction.
        joint.swingLimit1 = joint.swingLimit2 = limb.swing;
        joint.twistLimit = limb.twist;
    }
    return ragdoll;
}

}  // namespace scenes::battle
