#pragma once
#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
}

namespace game::impact {

// Forwards hits to the hit object's reaction receiver, and orients hit effects.
class ImpactNotify {
public:
    static void NotifyBulletImpact(engine::GameObject* hitObject, const engine::Vec3& hitPoint,
                                   const engine::Vec3& hitNormal, const engine::Vec3& hitDirectionFromWeapon,
                                   float damageAmount);
    static void NotifyRocketDirectImpact(engine::GameObject* hitObject, const engine::Vec3& hitPoint,
                                         const engine::Vec3& hitNormal,
                                         const engine::Vec3& hitDirectionFromWeapon, float damageAmount);
    static void NotifyRocketBlastImpact(engine::GameObject* hitObject, const engine::Vec3& explosionCenter,
                                        float distanceFromCenter, float damageAmount);
    // Every collider in the sphere, with a linear falloff to damageFalloffMaxDistance.
    static void NotifyRocketBlastInRadius(const engine::Vec3& explosionCenter, float radius,
                                          float damageFalloffMaxDistance, int layerMask);

    static engine::Quat RotationFromHitNormal(const engine::Vec3& hitNormal);
    // Along the shot reflected at the surface (the ricochet).
    static engine::Quat RotationFromHitNormal(const engine::Vec3& hitNormal,
                                              const engine::Vec3& shotDirectionFromWeapon);
};

}  // namespace game::impact
