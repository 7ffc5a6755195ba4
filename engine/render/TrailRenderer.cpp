#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine::render {

TrailRenderer::TrailRenderer() : _mesh(std::make_shared<Mesh>()) {
    _mesh->name = "Trail";
    auto mat = Material::Create("Korvanth/Unlit", "Default-Trail");
    mat->blendMode = BlendMode::Alpha;
    mat->cullMode = CullMode::Off;
    sharedMaterials.push_back(std::move(mat));
}

void TrailRenderer::Clear() { _points.clear(); }

Vec3 TrailRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? _points[static_cast<std::size_t>(index)].position
                                                 : Vec3(0.f);
}

// A trail keeps at most one point a frame for `time` seconds. Sized once for that at 60 frames a second, a
// pooled tracer reaching a new length does not grow its lists (and the strip's) in the middle of a battle.
void TrailRenderer::ReserveForLifetime() {
    const std::size_t points = static_cast<std::size_t>(std::clamp(time, 0.f, 16.f) * 60.f) + 2;
    if (_points.capacity() >= points) return;
    _points.reserve(points);
    _scratchPoints.reserve(points + 1);
    _scratchTimes.reserve(points + 1);
    _scratchWidths.reserve(points + 1);
    _scratchColors.reserve(points + 1);
    const std::size_t vertices = (points + 1) * 2;
    _mesh->vertices.reserve(vertices);
    _mesh->normals.reserve(vertices);
    _mesh->uv.reserve(vertices);
    _mesh->colors.reserve(vertices);
    _mesh->indices.reserve(points * 6);
}

void TrailRenderer::LateUpdate() {
    const double now = Time::GameTime();
    if (emitting) ReserveForLifetime();
    std::erase_if(_points, [&](const Point& p) { return now - p.time > static_cast<double>(time); });
    if (!emitting) return;
    const Vec3 here = transform().position();
    if (_points.empty() || glm::distance(_points.back().position, here) >= minVertexDistance) {
        _points.push_back(Point{here, now});
    }
}

Bounds TrailRenderer::bounds() const {
    Vec3 mn = transform().position(), mx = mn;
    for (const Point& p : _points) {
        mn = glm::min(mn, p.position);
        mx = glm::max(mx, p.position);
    }
    Bounds b = Bounds::FromMinMax(mn, mx);
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

Mesh* TrailRenderer::PrepareMesh(const Camera& camera) {
    // The head follows the object between recorded points. The scratch lists keep their capacity: a trail
    // redrawn each frame allocates nothing once it has reached its length.
    std::vector<Vec3>& pts = _scratchPoints;
    std::vector<double>& times = _scratchTimes;
    pts.clear();
    times.clear();
    for (const Point& p : _points) {
        pts.push_back(p.position);
        times.push_back(p.time);
    }
    const Vec3 here = transform().position();
    if (emitting && (pts.empty() || glm::distance(pts.back(), here) > 1e-5f)) {
        pts.push_back(here);
        times.push_back(Time::GameTime());
    }
    if (pts.size() < 2) return nullptr;
    const double now = Time::GameTime();
    std::vector<float>& widths = _scratchWidths;
    std::vector<Vec4>& colors = _scratchColors;
    widths.resize(pts.size());
    colors.resize(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // 0 at the head, 1 at the oldest point.
        const float age =
            time > 0.f ? std::clamp(static_cast<float>((now - times[i]) / time), 0.f, 1.f) : 1.f;
        widths[i] = (startWidth + (endWidth - startWidth) * age) * widthMultiplier;
        colors[i] = startColor + (endColor - startColor) * age;
    }
    LineRenderer::BuildStrip(*_mesh, pts, widths, colors, camera.transform().position());
    return _mesh.get();
}

}  // namespace engine::render
