/*
 * Builds the short particle effects of combat: an explosion in three layers and a small puff for a
 * bullet's hit. Both go through System, which sets up a one-shot emitter with no steady rate, so
 * what appears comes from the bursts added afterwards. With playOnAwake false nothing shows until
 * the caller plays the systems, which is why references to them are returned. Those do not own
 * anything: the systems live on objects under the root and end with them.
 */
#include "scenes/battle/EffectVisuals.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace scenes::battle {

namespace {

using engine::Vec4;

// Callers must add a burst or raise the rate, as a system left as it is here emits nothing. World
// space keeps particles in place if the root is moved while they are still in the air.
engine::ParticleSystem& System(engine::GameObject& parent, const char* name, bool playOnAwake) {
    engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.main.playOnAwake = playOnAwake;
    ps.main.looping = false;
    ps.main.simulationSpace = engine::ParticleSimulationSpace::World;
    ps.emission.rateOverTime = 0.f;
    return ps;
}

}  // namespace

// Smoke and sparks are children of the fireball's object, so the blast moves and goes as one.
// Scale affects lengths and speeds while times and counts stay the same, so a big blast is as
// brief and as dense in particles as a small one.
BlastVisual BuildBlastVisual(engine::GameObject& root, float scale, bool playOnAwake) {
    BlastVisual v;
    auto& flash = System(root, "Fireball", playOnAwake);
    flash.main.duration = 0.5f;
    flash.main.startLifetime = {0.3f, 0.8f};
    flash.main.startSpeed = {3.f * scale, 9.f * scale};
    flash.main.startSize = {1.f * scale, 2.6f * scale};
    flash.main.startColor = {Vec4(1.f, 0.9f, 0.6f, 1.f), Vec4(1.f, 0.5f, 0.12f, 1.f)};
    flash.main.gravityModifier = -0.15f;
    flash.emission.bursts = {engine::ParticleBurst{0.f, 60, 80, 1, 0.01f, 1.f}};
    flash.shape.shapeType = engine::ParticleShapeType::Hemisphere;
    flash.shape.radius = 0.7f * scale;
    flash.sizeOverLifetime.enabled = true;
    flash.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.7f, 1.f, 1.5f);
    flash.colorOverLifetime.enabled = true;
    flash.colorOverLifetime.color = engine::Gradient({{0.f, Vec4(1.f, 0.97f, 0.8f, 1.f)},
                                                      {0.35f, Vec4(1.f, 0.55f, 0.14f, 0.9f)},
                                                      {1.f, Vec4(0.35f, 0.1f, 0.03f, 0.f)}});
    flash.renderer.blendMode = engine::ParticleBlendMode::Additive;
    v.flash = &flash;

    auto& smoke = System(flash.gameObject(), "Smoke", playOnAwake);
    smoke.main.duration = 1.f;
    // Holds the smoke back so that the flash is seen before it is covered.
    smoke.main.startDelay = 0.08f;
    smoke.main.startLifetime = {2.5f, 4.f};
    smoke.main.startSpeed = {0.8f * scale, 2.5f * scale};
    smoke.main.startSize = {1.6f * scale, 3.2f * scale};
    smoke.main.startColor = {Vec4(0.3f, 0.26f, 0.22f, 0.85f), Vec4(0.45f, 0.43f, 0.4f, 0.75f)};
    smoke.main.gravityModifier = -0.06f;
    // Replaces the zero rate from System: about 14 more puffs over the 1 s duration follow the
    // first 18 to 26, so the cloud keeps building after the bang.
    smoke.emission.rateOverTime = 14.f;
    smoke.emission.bursts = {engine::ParticleBurst{0.f, 18, 26, 1, 0.01f, 1.f}};
    smoke.shape.shapeType = engine::ParticleShapeType::Hemisphere;
    smoke.shape.radius = 1.f * scale;
    smoke.sizeOverLifetime.enabled = true;
    smoke.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.6f, 1.f, 2.2f);
    smoke.colorOverLifetime.enabled = true;
    // Smoke fades in over the first tenth of its life, since puffs this large would otherwise
    // appear with a hard edge.
    smoke.colorOverLifetime.color = engine::Gradient({{0.f, Vec4(0.9f, 0.85f, 0.8f, 0.f)},
                                                      {0.1f, Vec4(0.9f, 0.85f, 0.8f, 1.f)},
                                                      {1.f, Vec4(0.6f, 0.55f, 0.5f, 0.f)}});
    smoke.renderer.blendMode = engine::ParticleBlendMode::AlphaBlend;
    v.smoke = &smoke;

    auto& sparks = System(flash.gameObject(), "Sparks", playOnAwake);
    sparks.main.duration = 0.3f;
    sparks.main.startLifetime = {0.5f, 1.1f};
    sparks.main.startSpeed = {8.f * scale, 16.f * scale};
    sparks.main.startSize = {0.12f * scale, 0.25f * scale};
    sparks.main.startColor = {Vec4(1.f, 0.85f, 0.45f, 1.f), Vec4(1.f, 0.6f, 0.2f, 1.f)};
    // Full gravity bends the sparks into falling arcs, while the fireball and the smoke have
    // negative values and rise.
    sparks.main.gravityModifier = 1.f;
    sparks.emission.bursts = {engine::ParticleBurst{0.f, 30, 40, 1, 0.01f, 1.f}};
    sparks.shape.shapeType = engine::ParticleShapeType::Hemisphere;
    sparks.shape.radius = 0.3f * scale;
    sparks.colorOverLifetime.enabled = true;
    sparks.colorOverLifetime.color = engine::Gradient::Fade(Vec4(1.f), Vec4(1.f, 0.4f, 0.1f, 0.f));
    sparks.renderer.blendMode = engine::ParticleBlendMode::Additive;
    v.sparks = &sparks;
    return v;
}

// One system whose look depends on the surface. Metal gives quick bright sparks in a wide cone
// that fall under full gravity; anything else gives slow dust in a narrower cone that lingers up
// to 1.2 s.
engine::ParticleSystem& BuildHitVisual(engine::GameObject& root, HitSurface surface, bool playOnAwake) {
    const bool metal = surface == HitSurface::Metal;
    auto& ps = System(root, metal ? "HitSparks" : "HitDust", playOnAwake);
    ps.main.duration = 0.2f;
    ps.shape.shapeType = engine::ParticleShapeType::Cone;
    ps.shape.angle = metal ? 50.f : 30.f;
    ps.shape.radius = 0.05f;
    // The turn is relative to the root, so the root's Y axis must point along the surface normal;
    // on a wall, an unturned root would spray along it.
    ps.shape.rotation = engine::Vec3(-90.f, 0.f, 0.f);  // up, off the surface
    ps.colorOverLifetime.enabled = true;
    if (metal) {
        ps.main.startLifetime = {0.15f, 0.4f};
        ps.main.startSpeed = {5.f, 10.f};
        ps.main.startSize = {0.06f, 0.14f};
        ps.main.startColor = {Vec4(1.f, 0.95f, 0.7f, 1.f), Vec4(1.f, 0.7f, 0.3f, 1.f)};
        ps.main.gravityModifier = 1.f;
        ps.emission.bursts = {engine::ParticleBurst{0.f, 12, 18, 1, 0.01f, 1.f}};
        ps.colorOverLifetime.color = engine::Gradient::Fade(Vec4(1.f), Vec4(1.f, 0.5f, 0.2f, 0.f));
        // Additive blending makes overlapping sparks brighter; dust has to cover what is behind it
        // and so uses alpha.
        ps.renderer.blendMode = engine::ParticleBlendMode::Additive;
    } else {
        ps.main.startLifetime = {0.6f, 1.2f};
        ps.main.startSpeed = {1.f, 3.f};
        ps.main.startSize = {0.3f, 0.7f};
        ps.main.startColor = {Vec4(0.55f, 0.47f, 0.35f, 0.8f), Vec4(0.45f, 0.39f, 0.3f, 0.7f)};
        ps.main.gravityModifier = 0.3f;
        ps.emission.bursts = {engine::ParticleBurst{0.f, 8, 12, 1, 0.01f, 1.f}};
        // Dust spreads as it thins out. Sparks skip this and keep their size.
        ps.sizeOverLifetime.enabled = true;
        ps.sizeOverLifetime.size = engine::AnimationCurve::Linear(0.f, 0.6f, 1.f, 1.8f);
        ps.colorOverLifetime.color = engine::Gradient::Fade(Vec4(1.f), Vec4(1.f, 1.f, 1.f, 0.f));
        ps.renderer.blendMode = engine::ParticleBlendMode::AlphaBlend;
    }
    return ps;
}

}  // namespace scenes::battle
