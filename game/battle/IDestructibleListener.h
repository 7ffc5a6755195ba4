#pragma once
#include "engine/math/MathTypes.h"

namespace game {

// Gives a breaking Destructible its look; found on the same object.
class IDestructibleListener {
public:
    virtual ~IDestructibleListener() = default;
    virtual void OnDestructibleDestroyed(const engine::Vec3& hitPoint, const engine::Vec3& impactDirection,
                                         float impactForce, bool isExplosion) = 0;
};

}  // namespace game
