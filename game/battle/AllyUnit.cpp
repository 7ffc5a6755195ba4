/*
 * Ties an ally's health to AllyRegistry for as long as the ally exists. Awake finds or adds the
 * health and scales it, Start registers the ally and listens for its death, HandleDeath passes the
 * death on, and OnDestroy takes back both the listener and the registration.
 */
#include "game/battle/AllyUnit.h"

#include "engine/scene/GameObject.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/Health.h"
#include "game/progress/LevelBuffs.h"

namespace game {

engine::Vec3 AllyUnit::AimPosition() const {
    if (const engine::Transform* point = aimPoint.Get()) return point->position();
    return transform().position();
}

// A unit whose health can't be reached counts as dead, which also keeps the registry's queries
// from choosing it.
bool AllyUnit::IsAlive() const {
    const game::Health* health = _health.Get();
    return health && !health->IsDestroyed();
}

void AllyUnit::Awake() {
    game::Health* health = GetComponent<game::Health>();
    if (!health) health = &gameObject().AddComponent<game::Health>();
    _health = health;
    health->ScaleMaxHealth(LevelBuffs::AllyHealthMultiplier());
}

void AllyUnit::Start() {
    // After the buff scaling of Awake, so the registered maximum includes it.
    AllyRegistry::Register(this);
    if (game::Health* health = _health.Get()) {
        health->OnDeath.Add({this, &AllyUnit::HandleDeath});
        _subscribed = true;
    }
}

void AllyUnit::OnDestroy() {
    // The flag limits the removal to a listener that Start really added; Unregister needs no such
    // guard, as it ignores an ally that isn't listed.
    if (_subscribed) {
        if (game::Health* health = _health.Get()) health->OnDeath.Remove({this, &AllyUnit::HandleDeath});
        _subscribed = false;
    }
    AllyRegistry::Unregister(this);
}

void AllyUnit::HandleDeath(const engine::Vec3&, engine::GameObject* damageSource) {
    AllyRegistry::NotifyAllyDied(this, damageSource);
}

}  // namespace game
