#pragma once
#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
}

namespace game {

// One hit as the damage receivers see it. `damageSource` is the object credited with the hit (the killer); it
// may be null.
struct DamageInfo {
    int damage = 0;
    engine::Vec3 hitPoint{0.f};
    engine::Vec3 hitNormal{0.f, 1.f, 0.f};
    engine::Vec3 impactDirection{0.f};
    float impactForce = 0.f;
    bool isExplosion = false;
    engine::GameObject* damageSource = nullptr;
};

// Anything a projectile, a splash or the impact tester can hurt: unit health and breakable objects.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(const DamageInfo& hit) = 0;
};

}  // namespace game
