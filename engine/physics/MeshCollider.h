#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

namespace detail {
struct TriangleMeshData;
}

// A static triangle mesh (ground, buildings), in the object's local space. Attached to a Rigidbody it takes
// no part in the body's dynamics; it is still queried.
class MeshCollider final : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    // Indices in threes; triangles with an index out of range are dropped with a warning.
    void SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    int TriangleCount() const { return static_cast<int>(_indices.size() / 3); }
    std::uint64_t MeshVersion() const { return _meshVersion; }

    Vec3 ClosestPoint(const Vec3& point) const override;
    Bounds bounds() const override;
    detail::WorldShape WorldShape() const override;
    std::array<float, 8> ShapeValues() const override {
        return {
            center.x, center.y, center.z, static_cast<float>(_meshVersion), 0.f, 0.f, isTrigger ? 1.f : 0.f,
            0.f};
    }
    detail::TriangleMeshData* MeshData() const { return _mesh.get(); }

private:
    std::vector<Vec3> _vertices;
    std::vector<std::uint32_t> _indices;
    std::unique_ptr<detail::TriangleMeshData> _mesh;  // Bullet's BVH over the triangles
    std::uint64_t _meshVersion = 0;
    Vec3 _localMin{0.f};
    Vec3 _localMax{0.f};
};

}  // namespace engine
