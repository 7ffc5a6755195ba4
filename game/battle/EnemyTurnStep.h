#pragma once
#include "engine/math/MathTypes.h"

namespace engine {
class Transform;
}

namespace game {

// How a turned node follows its aim point: the tank's turret (full offset, or yaw only), the soldier's body
// and the launchers (yaw only).
enum class TurnPlane { Full, Horizontal };

// One turning step of `node`'s world orientation toward a look along the offset to `aimWorldPos` (world up),
// by at most `degreesPerSecond` × `deltaTime`. True when the remaining angle is within `toleranceDeg`. A
// non-positive speed, or an aim point on top of the node (offset squared below 0.01 in the used plane),
// counts as aligned without turning.
bool TurnStepToward(engine::Transform& node, const engine::Vec3& aimWorldPos, TurnPlane plane,
                    float degreesPerSecond, float toleranceDeg, float deltaTime);

}  // namespace game
