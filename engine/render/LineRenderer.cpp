/*
 * Turns a list of points into a flat ribbon of triangles that faces the camera. WorldPoints
 * supplies the points in world space, closed if looped, to both bounds and PrepareMesh.
 * PrepareMesh adds a width and colour per point and has BuildStrip rewrite the component's one
 * mesh. That mesh depends on the eye, so it holds the strip for the last camera only.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render {

namespace {
// One material serves every line that keeps the default, so changing it changes them all. Culling
// is off, so the strip shows whichever way its triangles wind.
std::shared_ptr<Material> DefaultLineMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("Korvanth/Unlit", "Default-Line");
        mat->blendMode = BlendMode::Alpha;
        mat->cullMode = CullMode::Off;
        return mat;
    }();
    return m;
}
}  // namespace

LineRenderer::LineRenderer() : _mesh(std::make_shared<Mesh>()) {
    _mesh->name = "Line";
    sharedMaterials.push_back(DefaultLineMaterial());
    _positions = {Vec3(0.f), Vec3(0.f, 0.f, 1.f)};
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line.
    _positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index >= 0 && index < positionCount()) _positions[static_cast<std::size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? _positions[static_cast<std::size_t>(index)] : Vec3(0.f);
}

void LineRenderer::SetPositions(std::vector<Vec3> positions) { _positions = std::move(positions); }

std::vector<Vec3> LineRenderer::WorldPoints() const {
    std::vector<Vec3> pts = _positions;
    if (!useWorldSpace) {
        for (Vec3& p : pts) p = transform().TransformPoint(p);
    }
    // Two points stay open, as closing them would lay a second segment over the first. Three
    // points become four, the last equal to the first.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vec3> pts = WorldPoints();
    if (pts.empty()) return Bounds(transform().position(), Vec3(0.f));
    Bounds b(pts.front(), Vec3(0.f));
    for (const Vec3& p : pts) b.Encapsulate(p);
    // The points alone give a box without thickness, while the strip reaches half a width to each
    // side of them.
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

// widths and colors need an entry for each point; this is not checked. Fewer than two points leave
// the mesh empty.
void LineRenderer::BuildStrip(Mesh& mesh, const std::vector<Vec3>& pts, const std::vector<float>& widths,
                              const std::vector<Vec4>& colors, const Vec3& eye) {
    mesh.vertices.clear();
    mesh.normals.clear();
    mesh.uv.clear();
    mesh.colors.clear();
    mesh.indices.clear();
    const std::size_t n = pts.size();
    if (n >= 2) {
        for (std::size_t i = 0; i < n; ++i) {
            // An end point stands in for its missing neighbour, so its tangent follows the single
            // segment there; inner points use the line between both neighbours.
            const Vec3 prev = pts[i == 0 ? 0 : i - 1];
            const Vec3 next = pts[i + 1 < n ? i + 1 : n - 1];
            Vec3 tangent = next - prev;
            // Normalising a zero vector gives NaN, so coinciding points get a fixed direction.
            if (glm::length(tangent) < 1e-6f) tangent = Vec3(0.f, 0.f, 1.f);
            tangent = glm::normalize(tangent);
            Vec3 toEye = eye - pts[i];
            if (glm::length(toEye) < 1e-6f) toEye = Vec3(0.f, 1.f, 0.f);
            Vec3 side = glm::cross(tangent, glm::normalize(toEye));
            // A line pointing straight at the eye has no sideways direction. World up is tried
            // instead, then the x axis for a line that is itself vertical.
            if (glm::length(side) < 1e-6f) side = glm::cross(tangent, Vec3(0.f, 1.f, 0.f));
            if (glm::length(side) < 1e-6f) side = Vec3(1.f, 0.f, 0.f);
            side = glm::normalize(side) * (widths[i] * 0.5f);
            const Vec3 normal = glm::normalize(toEye);
            const float u = static_cast<float>(i) / static_cast<float>(n - 1);
            mesh.vertices.push_back(pts[i] - side);
            mesh.vertices.push_back(pts[i] + side);
            mesh.normals.insert(mesh.normals.end(), {normal, normal});
            mesh.uv.insert(mesh.uv.end(), {Vec2(u, 0.f), Vec2(u, 1.f)});
            mesh.colors.insert(mesh.colors.end(), {colors[i], colors[i]});
        }
        for (std::uint32_t i = 0; i + 1 < n; ++i) {
            // Each point owns two vertices, so a and b lie at point i, c and d at the next. For i
            // = 1 these are 2, 3, 4, 5, giving triangles 2 3 5 and 2 5 4.
            const std::uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
        }
    }
    mesh.MarkChanged();
}

Mesh* LineRenderer::PrepareMesh(const Camera& camera) {
    const std::vector<Vec3> pts = WorldPoints();
    if (pts.size() < 2) return nullptr;
    std::vector<float> widths(pts.size());
    std::vector<Vec4> colors(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Runs by index, not by distance: widths 0.2 to 0.1 over three points give 0.2, 0.15, 0.1
        // however they are spaced. The check above rules out a division by zero.
        const float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        widths[i] = (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
        colors[i] = startColor + (endColor - startColor) * t;
    }
    BuildStrip(*_mesh, pts, widths, colors, camera.transform().position());
    return _mesh.get();
}

}  // namespace engine::render
