/*
 * Builds the sphere's world shape from its transform, scaling the radius by the largest absolute
 * axis scale: radius 0.5 under scale (1, -3, 2) becomes 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/scene/Transform.h"

namespace engine {

detail::WorldShape SphereCollider::WorldShape() const {
    const Transform& t = transform();
    detail::WorldShape s;
    s.kind = detail::WorldShape::Kind::Sphere;
    s.position = t.TransformPoint(center);
    s.rotation = t.rotation();
    s.scale = t.lossyScale();
    const float k = std::max({std::fabs(s.scale.x), std::fabs(s.scale.y), std::fabs(s.scale.z)});
    s.radius = std::fabs(radius) * k;
    return s;
}

}  // namespace engine
