#pragma once
#include "engine/math/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::detail {

// A convex collider's shape placed in the world: the transform's scale is already in the sizes.
struct WorldShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 position{0.f};  // centre of the shape
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 halfExtents{0.5f};   // box
    float radius = 0.5f;      // sphere, capsule
    float halfSegment = 0.f;  // capsule: half the distance between the cap centres
    int axis = 1;             // capsule: local axis of the segment
    Vec3 scale{1.f};          // mesh: the transform's scale, applied to the vertices
};

Vec3 ClosestPointOnShape(const WorldShape& shape, const Vec3& point);
Bounds BoundsOfShape(const WorldShape& shape);
// Where a ray (unit `dir`) first enters the shape grown by `inflate` (a swept sphere's radius); false for a
// miss, or for a mesh, which has no exact form here.
bool RayEnter(const WorldShape& shape, float inflate, const Vec3& origin, const Vec3& dir, float& t);
// Outward normal of a convex shape at a point on its surface.
Vec3 SurfaceNormal(const WorldShape& shape, const Vec3& point);
Vec3 ClosestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace engine::detail
