/*
 * Places the box in the world from the transform's current pose, with scale already folded into
 * the half extents.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/scene/Transform.h"

namespace engine {

detail::WorldShape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    detail::WorldShape s;
    s.kind = detail::WorldShape::Kind::Box;
    s.position = t.TransformPoint(center);
    s.rotation = t.rotation();
    s.scale = t.lossyScale();
    // A mirrored axis still needs a positive extent: size 2 at scale -3 gives 3.
    s.halfExtents = glm::abs(size * s.scale) * 0.5f;
    return s;
}

}  // namespace engine
