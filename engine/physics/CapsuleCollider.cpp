/*
 * Places the capsule in the world as a radius and a core segment, both already scaled.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/scene/Transform.h"

namespace engine {

detail::WorldShape CapsuleCollider::WorldShape() const {
    const Transform& t = transform();
    detail::WorldShape s;
    s.kind = detail::WorldShape::Kind::Capsule;
    s.position = t.TransformPoint(center);
    s.rotation = t.rotation();
    s.scale = t.lossyScale();
    s.axis = std::clamp(direction, 0, 2);
    // The two axes across the capsule; for Y they are Z and X, and the larger scale sets the round
    // radius.
    const int a = (s.axis + 1) % 3, b = (s.axis + 2) % 3;
    s.radius = std::fabs(radius) * std::max(std::fabs(s.scale[a]), std::fabs(s.scale[b]));
    const float halfHeight = std::fabs(height) * std::fabs(s.scale[s.axis]) * 0.5f;
    // Height 2 and radius 0.5 leave 0.5; a shorter capsule becomes a sphere.
    s.halfSegment = std::max(0.f, halfHeight - s.radius);
    return s;
}

}  // namespace engine
