#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/battle/IDamageable.h"

namespace engine {
class Collider;
namespace render {
class RendererComponent;
}
}  // namespace engine

namespace game {

class IDestructibleListener;

// A breakable scene object: breaks when its hit points fall to the threshold, tells its listeners, hands the
// surplus damage to chained children and pulls down the objects linked to it.
class Destructible final : public engine::Component, public IDamageable {
public:
    int maxHealth = 100;
    int currentHealth = -1;  // negative on wake: maxHealth
    int destroyThreshold = 0;
    std::vector<engine::Ref<Destructible>> destructiblesToActivate;
    engine::Ref<Destructible> destroyWith;
    bool persistVisualsOnDestroy = false;

    engine::Event<const engine::Vec3&> Destroyed;

    int CurrentHealth() const { return currentHealth; }
    int MaxHealth() const { return maxHealth; }
    bool IsDestroyed() const { return _isDestroyed; }
    bool SuppressHitEvent() const { return persistVisualsOnDestroy; }

    void TakeDamage(const DamageInfo& hit) override;
    void DestroyNow(const engine::Vec3& hitPoint, const engine::Vec3& impactDirection, float impactForce,
                    bool isExplosion, int overflowDamageToChildren);
    void Activate(int initialHealth);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void CollectParts();
    void OnLinkedDestroyed(const engine::Vec3& hitPoint);

    bool _isDestroyed = false;
    bool _partsTaken = false;
    std::vector<engine::Ref<engine::render::RendererComponent>> _renderers;
    std::vector<engine::Ref<engine::Collider>> _colliders;
    std::vector<engine::Ref<IDestructibleListener>> _listeners;
    engine::Ref<Destructible> _subscribedTo;
    std::uint64_t _brokenInChain = 0;  // the break chain in which this object last broke
};

}  // namespace game
