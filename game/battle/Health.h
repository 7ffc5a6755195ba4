#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/battle/IDamageable.h"

namespace game {

// Hit points of a unit. Raises OnDeath once, when they reach 0; later hits are ignored.
class Health final : public engine::Component, public IDamageable {
public:
    static constexpr int kExecutionPriority = -100;  // before the units that adjust it in their Awake

    int maxHealth = 100;
    // (hit point, damage source)
    engine::Event<const engine::Vec3&, engine::GameObject*> OnDeath;

    int CurrentHealth() const { return _currentHealth; }
    int MaxHealth() const { return maxHealth; }
    bool IsDestroyed() const { return _isDestroyed; }

    void TakeDamage(const DamageInfo& hit) override;
    // The allies' health buff: scales the maximum and refills to it.
    void ScaleMaxHealth(float multiplier);
    // The enemies' weakened-spawn buff: starts below the maximum.
    void SetStartHealthFraction(float fraction);

private:
    void Awake() override;

    int _currentHealth = 0;
    bool _isDestroyed = false;
};

}  // namespace game
