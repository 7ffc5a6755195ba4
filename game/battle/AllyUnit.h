#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class Health;

// A friendly unit: the enemies aim at it and the mission must keep it alive.
class AllyUnit final : public engine::Component {
public:
    engine::Ref<engine::Transform> aimPoint;  // where enemies aim; the unit's own object when empty

    engine::Vec3 AimPosition() const;
    game::Health* Health() const { return _health.Get(); }
    bool IsAlive() const;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void HandleDeath(const engine::Vec3& hitPoint, engine::GameObject* damageSource);

    engine::Ref<game::Health> _health;
    bool _subscribed = false;
};

}  // namespace game
