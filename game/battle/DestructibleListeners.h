#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectTemplate.h"
#include "game/battle/IDestructibleListener.h"

namespace engine {
class Collider;
class ParticleSystem;
class Rigidbody;
namespace render {
class RendererComponent;
}
}  // namespace engine

namespace game {

class SoundEvent;

// Hides the intact look of a broken object: its renderers and colliders go, particles and an effect come.
class DestructibleDisableVisuals final : public engine::Component, public IDestructibleListener {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> particlesToPlay;
    engine::ObjectTemplate effectTemplateToSpawn;

    void OnDestructibleDestroyed(const engine::Vec3& hitPoint, const engine::Vec3& impactDirection,
                                 float impactForce, bool isExplosion) override;

private:
    void Awake() override { CollectParts(); }
    void CollectParts();

    std::vector<engine::Ref<engine::render::RendererComponent>> _renderers;
    std::vector<engine::Ref<engine::Collider>> _colliders;
    bool _partsTaken = false;
};

// Effects, freed bodies, particles and a sound where the object broke.
class DestructibleEffects final : public engine::Component, public IDestructibleListener {
public:
    std::vector<engine::ObjectTemplate> templatesToSpawn;
    bool spawnAtHitPoint = true;
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodiesToEnable;
    std::vector<engine::Ref<engine::ParticleSystem>> particlesToPlay;
    const SoundEvent* destroySound = nullptr;
    engine::Event<const engine::Vec3&> onDestroyed;

    void OnDestructibleDestroyed(const engine::Vec3& hitPoint, const engine::Vec3& impactDirection,
                                 float impactForce, bool isExplosion) override;
};

// Throws the broken object's pieces: frees their bodies and pushes them away from the hit.
class DestructibleRigidbodyExplosion final : public engine::Component, public IDestructibleListener {
public:
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodiesToEnable;  // empty: every body below this object
    float explosionForce = 25.f;
    float explosionRadius = 4.f;
    float explosionUpwardModifier = 0.5f;
    std::vector<engine::Ref<engine::ParticleSystem>> particlesToPlay;
    engine::ObjectTemplate effectTemplateToSpawn;

    void OnDestructibleDestroyed(const engine::Vec3& hitPoint, const engine::Vec3& impactDirection,
                                 float impactForce, bool isExplosion) override;
};

}  // namespace game
