#pragma once
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RendererComponent.h"

namespace engine::render {

// A fading strip behind a moving object: points are left where the object was and drop after `time` seconds
// of game time.
class TrailRenderer final : public RendererComponent {
public:
    TrailRenderer();

    float time = 5.f;
    float startWidth = 1.f;
    float endWidth = 0.f;
    float widthMultiplier = 1.f;
    Vec4 startColor{1.f};
    Vec4 endColor{1.f, 1.f, 1.f, 0.f};
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear();
    int positionCount() const { return static_cast<int>(_points.size()); }
    Vec3 GetPosition(int index) const;
    // Room for `time` seconds of points and their strip; a trail made ahead (a pooled shot) calls it at load
    // so its first flight allocates nothing.
    void ReserveForLifetime();

    Bounds bounds() const override;
    Mesh* PrepareMesh(const Camera& camera) override;
    Mat4 DrawMatrix() const override { return Mat4(1.f); }

private:
    void LateUpdate() override;
    struct Point {
        Vec3 position;
        double time;
    };
    std::vector<Point> _points;
    std::shared_ptr<Mesh> _mesh;
    std::vector<Vec3> _scratchPoints;
    std::vector<double> _scratchTimes;
    std::vector<float> _scratchWidths;
    std::vector<Vec4> _scratchColors;
};

}  // namespace engine::render
