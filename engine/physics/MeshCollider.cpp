/*
 * Collides against a triangle mesh through a Bullet tree. SetMesh filters the indices, builds a
 * new tree and swaps it in once the world has released the old shape. Bounds come from the stored
 * local box, while ClosestPoint searches the tree itself, and both apply the transform's scale at
 * the time of the call.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/physics/detail/TriangleMeshData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Nearest point over the triangles that Bullet's tree finds inside a box.
struct NearestTriangle final : btTriangleCallback {
    Vec3 query{0.f};
    Vec3 best{0.f};
    float bestSq = std::numeric_limits<float>::infinity();
    // Bullet calls this for each candidate triangle, with corners in the same frame as `query`.
    // Squared distances suffice for the comparison, and a tie keeps the first one found.
    void processTriangle(btVector3* tri, int, int) override {
        const Vec3 p = detail::ClosestPointOnTriangle(query, detail::FromBt(tri[0]), detail::FromBt(tri[1]),
                                                      detail::FromBt(tri[2]));
        const float d = glm::dot(p - query, p - query);
        if (d < bestSq) {
            bestSq = d;
            best = p;
        }
    }
};

}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() {
    // The world's shape points into our tree: leave the world before the tree goes.
    detail::PhysicsWorld::Get().RemoveCollider(*this);
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size());
    std::size_t dropped = 0;
    // Takes whole triples only, so 7 indices give two triangles and leave one index over. Testing
    // i + 2 also copes with an empty list, where size - 2 would wrap around.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < vertices.size() && indices[i + 1] < vertices.size() &&
            indices[i + 2] < vertices.size()) {
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
        } else {
            ++dropped;
        }
    }
    if (dropped > 0 || indices.size() % 3 != 0)
        LogWarning("MeshCollider '" + gameObject().name + "': dropped " + std::to_string(dropped) +
                   " triangle(s) with an index out of range" +
                   (indices.size() % 3 ? " and a partial triangle" : ""));

    auto data = std::make_unique<detail::TriangleMeshData>();
    if (!kept.empty()) {
        data->vertices.reserve(vertices.size() * 3);
        for (const Vec3& v : vertices) data->vertices.insert(data->vertices.end(), {v.x, v.y, v.z});
        data->indices.assign(kept.begin(), kept.end());
        // Bullet keeps pointers to these buffers instead of copying them, so neither vector may be
        // resized while the tree lives. Holding everything in one heap object keeps the addresses
        // steady when `data` is moved into _mesh.
        data->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(kept.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(vertices.size()), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
    }
    _localMin = Vec3(0.f);
    _localMax = Vec3(0.f);
    if (!vertices.empty()) {
        // Starts from a real vertex, because starting from zero would stretch the box to the
        // origin. Vertices that no triangle uses still count.
        _localMin = _localMax = vertices.front();
        for (const Vec3& v : vertices) {
            _localMin = glm::min(_localMin, v);
            _localMax = glm::max(_localMax, v);
        }
    }
    MarkShapeChanged();  // the world lets go of the old tree first
    _mesh = std::move(data);
    _vertices = std::move(vertices);
    _indices = std::move(kept);
    ++_meshVersion;
}

detail::WorldShape MeshCollider::WorldShape() const {
    const Transform& t = transform();
    detail::WorldShape s;
    s.kind = detail::WorldShape::Kind::Mesh;
    s.position = t.TransformPoint(center);
    s.rotation = t.rotation();
    s.scale = t.lossyScale();
    return s;
}

Bounds MeshCollider::bounds() const {
    const detail::WorldShape s = WorldShape();
    // A negative scale swaps lo and hi, which the midpoint and the abs below tolerate: x from -1
    // to 3 at scale -2 gives 2 and -6, so centre -2 and half extent 4.
    const Vec3 lo = _localMin * s.scale, hi = _localMax * s.scale;
    detail::WorldShape box;
    box.kind = detail::WorldShape::Kind::Box;
    box.rotation = s.rotation;
    box.position = s.position + s.rotation * ((lo + hi) * 0.5f);
    box.halfExtents = glm::abs(hi - lo) * 0.5f;
    return detail::BoundsOfShape(box);
}

Vec3 MeshCollider::ClosestPoint(const Vec3& point) const {
    if (!_mesh || !_mesh->bvh) return point;
    const detail::WorldShape s = WorldShape();
    btVector3 scale = detail::ToBt(s.scale);
    // The scaled shape divides by the scale to query the unscaled tree, so a flattened axis gets a
    // small nonzero value.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(scale[i]) < 1e-4f) scale[i] = 1e-4f;
    btScaledBvhTriangleMeshShape scaled(_mesh->bvh.get(), scale);
    NearestTriangle cb;
    // Position and rotation are undone but scale is not, so distances measured here are world
    // distances.
    cb.query = glm::inverse(s.rotation) * (point - s.position);
    btVector3 lo, hi;
    scaled.getAabb(btTransform::getIdentity(), lo, hi);
    const Vec3 nearestOnBox = glm::clamp(cb.query, detail::FromBt(lo), detail::FromBt(hi));
    const float diagonal = (hi - lo).length();
    // Grow a box around the point until the nearest triangle found lies within it.
    float r = glm::length(nearestOnBox - cb.query) + std::max(diagonal * 0.01f, 1e-3f);
    for (;;) {
        cb.bestSq = std::numeric_limits<float>::infinity();
        scaled.processAllTriangles(&cb, detail::ToBt(cb.query - Vec3(r)), detail::ToBt(cb.query + Vec3(r)));
        // A triangle nearer than r must touch the search cube, so a hit within r is final. One
        // found farther off, in a corner of the cube, may hide a nearer triangle outside it. The
        // second test ends the search once the cube covers the whole mesh: with diagonal 10 and
        // the point 2 from the box, r runs 2.1, 4.2, 8.4, then 16.8, past the limit of 13.
        if (cb.bestSq <= r * r || r > diagonal + glm::length(nearestOnBox - cb.query) + 1.f) break;
        r *= 2.f;
    }
    // If no triangle turned up, the point is its own answer, as for an empty mesh.
    if (!std::isfinite(cb.bestSq)) return point;
    return s.position + s.rotation * cb.best;
}

}  // namespace engine
