#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/Bounds.h"
#include "engine/render/GraphicsDevice.h"

namespace engine::render {

struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    Topology topology = Topology::Triangles;
};

enum class PrimitiveType { Box, Plane, Quad, Sphere, Cylinder, Capsule, Cone };

// Vertex arrays on the CPU side; the device copy follows after MarkChanged. Triangles wind clockwise seen
// from their front, as the left-handed world expects.
class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // empty: (0, 1, 0)
    std::vector<Vec2> uv;       // empty: (0, 0)
    std::vector<Vec4> colors;   // empty: white
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;  // empty: one sub-mesh of every index

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int index) const;
    const Bounds& bounds() const {
        if (_boundsStale) UpdateBounds();
        return _bounds;
    }
    void RecalculateBounds();
    void RecalculateNormals();
    // Call after editing the arrays: bounds and the device copy are brought up to date on next use (meshes
    // rebuilt every frame for the camera are seldom asked for their bounds).
    void MarkChanged();
    std::uint64_t Version() const { return _version; }

    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    static std::shared_ptr<Mesh> CreateBox(const Vec3& size = Vec3(1.f));
    static std::shared_ptr<Mesh> CreatePlane(float size = 10.f, int subdivisions = 10);  // facing +Y
    static std::shared_ptr<Mesh> CreateQuad(float size = 1.f);                           // facing -Z
    static std::shared_ptr<Mesh> CreateSphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> CreateCylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
    static std::shared_ptr<Mesh> CreateCapsule(float radius = 0.5f, float height = 2.f, int segments = 24);
    static std::shared_ptr<Mesh> CreateCone(float radius = 0.5f, float height = 1.f, int segments = 24);

    // The renderer's view: geometry on the current device, uploaded when stale.
    std::uint32_t DeviceGeometry(GraphicsDevice& device);

private:
    void UpdateBounds() const;

    mutable Bounds _bounds;
    mutable bool _boundsStale = false;
    std::uint64_t _version = 1;
    std::uint64_t _deviceVersion = 0;
    std::uint64_t _deviceGeneration = 0;
    std::uint32_t _geometry = 0;
};

}  // namespace engine::render
