#pragma once
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine::detail {

// A MeshCollider's triangles in Bullet's form; Bullet reads the arrays in place, so they live here too.
struct TriangleMeshData {
    std::vector<btScalar> vertices;  // x, y, z per vertex
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

}  // namespace engine::detail
