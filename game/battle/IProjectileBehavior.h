#pragma once
#include "engine/math/MathTypes.h"

namespace game {

// A projectile's flight: moves it each frame and finds its hits.
class IProjectileBehavior {
public:
    virtual ~IProjectileBehavior() = default;
    virtual void Update(float deltaTime) = 0;
    // The guidance laser of a guided rocket; false for every other flight.
    virtual bool TryGetGuidedLaserFrame(engine::Vec3& worldStart, engine::Vec3& aimWorldEnd) const = 0;
};

}  // namespace game
