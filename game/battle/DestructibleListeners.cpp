/*
 * Reactions that a breaking Destructible triggers through OnDestructibleDestroyed: hiding the
 * object, spawning effects with sound, and throwing rigid bodies. Each component works from the
 * hit data it is handed and shares no state with the others. Empty templates and references that
 * no longer resolve are skipped, so a partly filled setup still runs.
 */
#include "game/battle/DestructibleListeners.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RendererComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "game/audio/GameAudio.h"
#include "game/battle/Destructible.h"

namespace game {

namespace {

void PlayAll(const std::vector<engine::Ref<engine::ParticleSystem>>& particles) {
    for (const auto& p : particles)
        if (engine::ParticleSystem* system = p.Get()) system->Play();
}

const engine::Quat kUnrotated{1.f, 0.f, 0.f, 0.f};

// An empty template spawns nothing.
void SpawnIfAny(const engine::ObjectTemplate& objectTemplate, const engine::Vec3& position) {
    if (objectTemplate.IsValid()) engine::Spawn(objectTemplate, position, kUnrotated);
}

}  // namespace

// Takes the same kinds of component that Destructible::Activate switches back on, so a revived
// object regains what was hidden here.
void DestructibleDisableVisuals::CollectParts() {
    std::vector<engine::render::RendererComponent*> renderers;
    gameObject().GetComponents<engine::render::RendererComponent>(renderers);
    _renderers.assign(renderers.begin(), renderers.end());
    std::vector<engine::Collider*> colliders;
    gameObject().GetComponents<engine::Collider>(colliders);
    _colliders.assign(colliders.begin(), colliders.end());
    _partsTaken = true;
}

void DestructibleDisableVisuals::OnDestructibleDestroyed(const engine::Vec3& hitPoint, const engine::Vec3&,
                                                         float, bool) {
    // A persisting object keeps its looks and colliders, and the particles and the spawned effect
    // are skipped with them.
    if (const Destructible* d = GetComponent<Destructible>(); d && d->persistVisualsOnDestroy) return;
    // Collected on the first break and kept for later ones, since a revived object can break
    // again.
    if (!_partsTaken) CollectParts();
    for (const auto& r : _renderers)
        if (auto* renderer = r.Get()) renderer->SetEnabled(false);
    for (const auto& c : _colliders)
        if (auto* collider = c.Get()) collider->SetEnabled(false);
    PlayAll(particlesToPlay);
    SpawnIfAny(effectTemplateToSpawn, hitPoint);
}

void DestructibleEffects::OnDestructibleDestroyed(const engine::Vec3& hitPoint, const engine::Vec3&, float,
                                                  bool) {
    // Templates and sound share this position, while onDestroyed below still receives the hit
    // point itself.
    const engine::Vec3 position = spawnAtHitPoint ? hitPoint : transform().position();
    for (const engine::ObjectTemplate& t : templatesToSpawn) SpawnIfAny(t, position);
    for (const auto& b : rigidbodiesToEnable)
        if (engine::Rigidbody* body = b.Get()) body->SetKinematic(false);
    PlayAll(particlesToPlay);
    if (destroySound) GameAudio::PlayAtPosition(destroySound, position);
    onDestroyed.Invoke(hitPoint);
}

void DestructibleRigidbodyExplosion::OnDestructibleDestroyed(const engine::Vec3& hitPoint,
                                                             const engine::Vec3& impactDirection,
                                                             float impactForce, bool isExplosion) {
    std::vector<engine::Rigidbody*> bodies;
    // The fallback depends on the list being empty: a list whose references are all gone throws
    // nothing.
    if (!rigidbodiesToEnable.empty()) {
        for (const auto& b : rigidbodiesToEnable) bodies.push_back(b.Get());
    } else {
        bodies = GetComponentsInChildren<engine::Rigidbody>(true);
    }
    // An impact force of 0.01 or less counts as 1, so a break through a link, which passes 0,
    // still throws with the full explosionForce. With explosionForce 200, an impact of 3 gives
    // 600.
    const float force = explosionForce * (impactForce > 0.01f ? impactForce : 1.f);
    for (engine::Rigidbody* body : bodies) {
        if (!body) continue;
        // Has to come before the push, because a kinematic body doesn't respond to forces.
        body->SetKinematic(false);
        if (isExplosion) {
            body->AddExplosionForce(force, hitPoint, explosionRadius, explosionUpwardModifier,
                                    engine::ForceMode::Impulse);
        } else {
            // The modifier tilts the push upwards: a level impact direction of length 1 with
            // modifier 1 gives 45 degrees. Normalizing keeps the tilt from changing the strength.
            const engine::Vec3 dir =
                engine::math::Normalize(impactDirection + engine::math::kUp * explosionUpwardModifier);
            // Applied at the hit point rather than the centre of mass, so an off-centre hit also
            // makes the body spin.
            body->AddForceAtPosition(force * dir, hitPoint, engine::ForceMode::Impulse);
        }
    }
    PlayAll(particlesToPlay);
    SpawnIfAny(effectTemplateToSpawn, hitPoint);
}

}  // namespace game
