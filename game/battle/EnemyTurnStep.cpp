/*
 * Turns a node by one limited step per call and judges alignment by the rotation after that step,
 * so a caller can act in the same frame in which the node comes into line.
 */
#include "game/battle/EnemyTurnStep.h"

#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"

namespace m = engine::math;

namespace game {

bool TurnStepToward(engine::Transform& node, const engine::Vec3& aimWorldPos, TurnPlane plane,
                    float degreesPerSecond, float toleranceDeg, float deltaTime) {
    if (degreesPerSecond <= 0.f) return true;
    engine::Vec3 offset = aimWorldPos - node.position();
    // Flattened before the length test, so a point straight above or below counts as aligned.
    if (plane == TurnPlane::Horizontal) offset.y = 0.f;
    if (m::SqrMagnitude(offset) < 0.01f) return true;
    const engine::Quat target = m::LookRotation(m::Normalize(offset), m::kUp);
    // At 90 degrees per second and 0.02 s the step is at most 1.8 degrees: 4.5 degrees off becomes
    // 2.7, within a tolerance of 3.
    const engine::Quat turned = m::RotateTowards(node.rotation(), target, degreesPerSecond * deltaTime);
    node.SetRotation(turned);
    return m::Angle(turned, target) <= toleranceDeg;
}

}  // namespace game
