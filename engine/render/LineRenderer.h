#pragma once
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RendererComponent.h"

namespace engine::render {

// A camera-facing strip through a list of points.
class LineRenderer final : public RendererComponent {
public:
    LineRenderer();

    bool useWorldSpace = true;  // false: points are in the object's local space
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    float widthMultiplier = 1.f;
    Vec4 startColor{1.f};
    Vec4 endColor{1.f};

    int positionCount() const { return static_cast<int>(_positions.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> positions);
    const std::vector<Vec3>& positions() const { return _positions; }

    Bounds bounds() const override;
    Mesh* PrepareMesh(const Camera& camera) override;
    Mat4 DrawMatrix() const override { return Mat4(1.f); }  // the strip is built in world space

    // Builds a strip in world space through points with a width and colour per point, facing the eye.
    static void BuildStrip(Mesh& mesh, const std::vector<Vec3>& points, const std::vector<float>& widths,
                           const std::vector<Vec4>& colors, const Vec3& eye);

private:
    std::vector<Vec3> WorldPoints() const;
    std::vector<Vec3> _positions;
    std::shared_ptr<Mesh> _mesh;
};

}  // namespace engine::render
