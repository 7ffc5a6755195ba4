#pragma once
#include "engine/math/MathTypes.h"

namespace game::impact {

// How a hit looks on the thing that was hit; found on the hit object or its nearest ancestor that has one.
class IBulletImpactReceiver {
public:
    virtual ~IBulletImpactReceiver() = default;
    virtual void OnBulletImpact(const engine::Vec3& hitPoint, const engine::Vec3& hitNormal,
                                const engine::Vec3& hitDirectionFromWeapon, float damageAmount) = 0;
};

class IRocketDirectImpactReceiver {
public:
    virtual ~IRocketDirectImpactReceiver() = default;
    virtual void OnRocketDirectImpact(const engine::Vec3& hitPoint, const engine::Vec3& hitNormal,
                                      const engine::Vec3& hitDirectionFromWeapon, float damageAmount) = 0;
};

// For blasts the amount is the falloff factor 0..1, not hit points.
class IRocketBlastImpactReceiver {
public:
    virtual ~IRocketBlastImpactReceiver() = default;
    virtual void OnRocketBlastImpact(const engine::Vec3& explosionCenter, float distanceFromCenter,
                                     float damageAmount) = 0;
};

}  // namespace game::impact
