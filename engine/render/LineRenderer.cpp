/*
 * Turns a list of points into a flat ribbon of triangles that faces the camera. Points are kept as
 * given, then moved to world space and closed into a loop on demand, both for the bounds and for
 * the mesh. Preparing the mesh interpolates a width and colour for each point and passes them to
 * the strip builder, which needs only arrays and an eye position. The ribbon depends on the eye,
 * so it has to be prepared again for each camera.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/exponential.hpp>
#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render {

namespace {
// One material shared by every line that keeps the default: changing it through one line changes
// them all.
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

// A negative count becomes 0. SetPosition never grows the list, so the count has to be raised here
// first.
void LineRenderer::SetPositionCount(int count) {
    _positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index >= 0 && index < positionCount()) _positions[static_cast<std::size_t>(index)] = p;
}

// A bad index gives the origin, which can't be told from a real point there.
Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? _positions[static_cast<std::size_t>(index)] : Vec3(0.f);
}

void LineRenderer::SetPositions(std::vector<Vec3> positions) { _positions = std::move(positions); }

std::vector<Vec3> LineRenderer::WorldPoints() const {
    std::vector<Vec3> pts = _positions;
    if (!useWorldSpace) {
        for (Vec3& p : pts) p = transform().TransformPoint(p);
    }
    // Repeating the first point adds the closing segment: 3 points become 4, giving 3 segments.
    // Two points stay open, as closing them would only retrace the same segment.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vec3> pts = WorldPoints();
    if (pts.empty()) return Bounds(transform().position(), Vec3(0.f));
    // Starts at the first point with no size, so the world origin isn't drawn into the box.
    Bounds b(pts.front(), Vec3(0.f));
    for (const Vec3& p : pts) b.Encapsulate(p);
    // The ribbon's edges lie beside the points, so the box must grow by the width to hold them.
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

// widths and colors need an entry for each point; they are indexed unchecked. Three points give 6
// vertices and 12 indices, and fewer than two empty the mesh.
void LineRenderer::BuildStrip(Mesh& mesh, const std::vector<Vec3>& pts, const std::vector<float>& widths,
                              const std::vector<Vec4>& colors, const Vec3& eye) {
    const std::size_t n = pts.size();
    const std::size_t vertices = n >= 2 ? n * 2 : 0;
    // Sized once and written in place: every trail and line is rebuilt each frame.
    mesh.vertices.resize(vertices);
    mesh.normals.resize(vertices);
    mesh.uv.resize(vertices);
    mesh.colors.resize(vertices);
    mesh.indices.resize(n >= 2 ? (n - 1) * 6 : 0);
    if (n >= 2) {
        for (std::size_t i = 0; i < n; ++i) {
            // The tangent spans both neighbours, which turns the ribbon smoothly at corners; an
            // end point stands in for its own missing neighbour.
            const Vec3 prev = pts[i == 0 ? 0 : i - 1];
            const Vec3 next = pts[i + 1 < n ? i + 1 : n - 1];
            // Each vector's length and direction from one dot product: what glm::length and glm::normalize
            // compute, without doing it twice.
            Vec3 tangent = next - prev;
            float dot = glm::dot(tangent, tangent);
            // Coinciding neighbours give no direction, and normalising zero would spread NaNs into
            // the vertices. Setting dot to 1 leaves the substitute unit vector unscaled.
            if (std::sqrt(dot) < 1e-6f) {
                tangent = Vec3(0.f, 0.f, 1.f);
                dot = 1.f;
            }
            tangent = tangent * glm::inversesqrt(dot);
            Vec3 toEye = eye - pts[i];
            dot = glm::dot(toEye, toEye);
            if (std::sqrt(dot) < 1e-6f) {
                toEye = Vec3(0.f, 1.f, 0.f);
                dot = 1.f;
            }
            const Vec3 normal = toEye * glm::inversesqrt(dot);
            Vec3 side = glm::cross(tangent, normal);
            dot = glm::dot(side, side);
            // Looking straight along the line makes the cross product vanish. World up replaces
            // the view direction, and the X axis serves when the line is vertical too.
            if (std::sqrt(dot) < 1e-6f) {
                side = glm::cross(tangent, Vec3(0.f, 1.f, 0.f));
                dot = glm::dot(side, side);
                if (std::sqrt(dot) < 1e-6f) {
                    side = Vec3(1.f, 0.f, 0.f);
                    dot = 1.f;
                }
            }
            // Half the width goes to each side. With tangent +Z, the eye straight above and width
            // 0.2, side is (-0.1, 0, 0).
            side = side * glm::inversesqrt(dot) * (widths[i] * 0.5f);
            // u follows the point index, not distance, so unevenly spaced points stretch a
            // texture.
            const float u = static_cast<float>(i) / static_cast<float>(n - 1);
            const std::size_t v = i * 2;
            mesh.vertices[v] = pts[i] - side;
            mesh.vertices[v + 1] = pts[i] + side;
            mesh.normals[v] = mesh.normals[v + 1] = normal;
            mesh.uv[v] = Vec2(u, 0.f);
            mesh.uv[v + 1] = Vec2(u, 1.f);
            mesh.colors[v] = mesh.colors[v + 1] = colors[i];
        }
        std::uint32_t* idx = mesh.indices.data();
        for (std::uint32_t i = 0; i + 1 < n; ++i, idx += 6) {
            // Segment 0 gives triangles 0,1,3 and 0,3,2, counter-clockwise as seen from the eye;
            // segment 1 starts at vertex 2.
            const std::uint32_t a = i * 2, b = a + 1, c = a + 2, d = a + 3;
            idx[0] = a;
            idx[1] = b;
            idx[2] = d;
            idx[3] = a;
            idx[4] = d;
            idx[5] = c;
        }
    }
    mesh.MarkChanged();
}

Mesh* LineRenderer::PrepareMesh(const Camera& camera) {
    const std::vector<Vec3> pts = WorldPoints();
    // Leaves the mesh from an earlier call as it was; this check also keeps the division below
    // from being by zero.
    if (pts.size() < 2) return nullptr;
    std::vector<float> widths(pts.size());
    std::vector<Vec4> colors(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
        // Widths 0.2 to 0.4 with a multiplier of 2 over three points give 0.4, 0.6 and 0.8.
        widths[i] = (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
        colors[i] = startColor + (endColor - startColor) * t;
    }
    BuildStrip(*_mesh, pts, widths, colors, camera.transform().position());
    // The renderer keeps ownership, and the next call overwrites the same mesh.
    return _mesh.get();
}

}  // namespace engine::render
