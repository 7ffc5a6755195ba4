/*
 * Turns CPU-side vertex arrays into geometry on the graphics device, and generates the primitive
 * shapes. The shape functions feed points and normals to a shared builder, which fixes the
 * winding, drops collapsed triangles and marks the finished mesh as changed. That mark raises a
 * version number and makes the bounds stale. Bounds are then recomputed when next asked for, and
 * the device copy is refreshed when next requested for drawing. Code that edits the arrays
 * directly must call MarkChanged itself, or the old bounds and device copy stay in use.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"

namespace engine::render {

namespace {
constexpr float kPi = 3.14159265358979f;

// Collects vertices and triangles; each triangle is wound so that its geometric normal agrees with the
// vertex normals (clockwise seen from the front).
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    // Appends to all three arrays together, so one index is valid in each of them; the returned
    // index is what Triangle expects.
    std::uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& t) {
        mesh->vertices.push_back(p);
        mesh->normals.push_back(n);
        mesh->uv.push_back(t);
        return static_cast<std::uint32_t>(mesh->vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh->vertices;
        const Vec3 e1 = v[b] - v[a], e2 = v[c] - v[a], e3 = v[c] - v[b];
        const Vec3 g = glm::cross(e1, e2);
        // The collapsed triangles at a pole or a cone's tip: an area that is rounding noise beside the
        // triangle's size (|g| is twice the area; below 1e-6 of the longest edge squared). Measured against
        // the edges, not an absolute floor, so it holds at any scale and whether or not the compiler fused
        // the cross product's multiply-adds.
        const float longest = std::max({glm::dot(e1, e1), glm::dot(e2, e2), glm::dot(e3, e3)});
        // The test is <= so that three coincident points, where both sides are 0, are dropped too.
        // A shape of zero size therefore keeps its vertices but gets no indices.
        if (glm::dot(g, g) <= 1e-12f * longest * longest) return;
        const Vec3 n = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
        // Only the sign matters, so the summed normals need no normalizing. In CreateQuad the
        // corners 0, 1, 2 give a cross product along +Z while the normals point to -Z, so the
        // triangle is stored as 0, 2, 1.
        if (glm::dot(g, n) < 0.f) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    // Corners must follow the perimeter, since both triangles share the diagonal a-c. Either
    // direction round will do, because Triangle sets the winding.
    void QuadFace(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Done(const char* name) {
        mesh->name = name;
        // Needed because a new mesh starts with its bounds not stale: without this call bounds()
        // would return the default box.
        mesh->MarkChanged();
        return mesh;
    }
};

// A ring of vertices around +Y at height y, radius r, with normals given per angle.
void Lathe(Builder& b, const std::vector<Vec3>& profile, const std::vector<Vec2>& profileNormals,
           int segments, const std::vector<float>& vCoords) {
    // profile: (radius, y) pairs in .x/.y; profileNormals: (radial, y) normal components.
    const int rows = static_cast<int>(profile.size());
    // Row indices are offset by the vertices already present, so a profile can be added to a
    // builder that holds other pieces.
    const std::uint32_t base = static_cast<std::uint32_t>(b.mesh->vertices.size());
    for (int r = 0; r < rows; ++r) {
        // Runs to segments inclusive: the last column repeats the first position, but with u = 1
        // instead of 0, so the texture doesn't run backwards across the seam. With 24 segments
        // each row has 25 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            const Vec3 p(profile[static_cast<std::size_t>(r)].x * ca, profile[static_cast<std::size_t>(r)].y,
                         profile[static_cast<std::size_t>(r)].x * sa);
            const Vec2 pn = profileNormals[static_cast<std::size_t>(r)];
            const Vec3 n = glm::normalize(Vec3(pn.x * ca, pn.y, pn.x * sa));
            b.Vertex(p, n,
                     Vec2(static_cast<float>(s) / static_cast<float>(segments),
                          vCoords[static_cast<std::size_t>(r)]));
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t i0 =
                base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            // i0 and i1 are neighbours on one row, i2 and i3 the same columns on the next. Where a
            // row has radius 0, one of the two triangles collapses and Triangle drops it.
            const std::uint32_t i1 = i0 + 1, i2 = i0 + stride, i3 = i0 + stride + 1;
            b.Triangle(i0, i1, i3);
            b.Triangle(i0, i3, i2);
        }
    }
}

// A flat cap with its own vertices rather than the side's rim, so its normals stay vertical and
// the edge is shaded sharp. It adds segments + 2 vertices: the centre, and a rim whose last point
// repeats the first.
void Disc(Builder& b, float radius, float y, bool up, int segments) {
    const Vec3 n(0.f, up ? 1.f : -1.f, 0.f);
    const std::uint32_t centre = b.Vertex(Vec3(0.f, y, 0.f), n, Vec2(0.5f));
    const std::uint32_t first = static_cast<std::uint32_t>(b.mesh->vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.Vertex(Vec3(radius * std::cos(a), y, radius * std::sin(a)), n,
                 Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    for (int s = 0; s < segments; ++s) {
        b.Triangle(centre, first + static_cast<std::uint32_t>(s), first + static_cast<std::uint32_t>(s) + 1);
    }
}

}  // namespace

// A geometry id has meaning only on the device generation that made it. After a device change the
// same number could belong to another object, so the id is simply dropped; 0 means nothing was
// uploaded.
Mesh::~Mesh() {
    GraphicsDevice* device = GraphicsDevice::Current();
    if (_geometry && device && _deviceGeneration == GraphicsDevice::Generation())
        device->DestroyGeometry(_geometry);
}

SubMesh Mesh::GetSubMesh(int index) const {
    // Without explicit sub-meshes the index argument is ignored and the whole index array is
    // returned.
    if (subMeshes.empty()) return SubMesh{0, static_cast<std::uint32_t>(indices.size()), Topology::Triangles};
    // An index out of range yields an empty range of 0 indices instead of an error.
    if (index < 0 || index >= static_cast<int>(subMeshes.size())) return SubMesh{};
    return subMeshes[static_cast<std::size_t>(index)];
}

// Computes at once, even when the bounds aren't stale. It leaves the version alone, so it causes
// no upload.
void Mesh::RecalculateBounds() { UpdateBounds(); }

// Const because bounds() calls it on demand; it writes only the mutable cache.
void Mesh::UpdateBounds() const {
    _boundsStale = false;
    if (vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starts from a real vertex: starting from zero would stretch the box to the origin for a mesh
    // that lies away from it.
    Vec3 mn = vertices[0], mx = vertices[0];
    for (const Vec3& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    _bounds = Bounds::FromMinMax(mn, mx);
}

// Replaces all normals with the average of the adjoining triangles. The cross product's length is
// twice the area, so larger triangles weigh more: legs of 1 add a vector of length 1, legs of 2
// one of length 4. The whole index array is read as a triangle list, whatever the sub-meshes say.
// Vertices that share a position but not an index stay separate, which keeps hard edges. Call
// MarkChanged afterwards to get the result uploaded.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0.f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A triangle with an index past the vertices is skipped whole; a leftover of one or two
        // indices is never reached.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        const Vec3 g = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += g;
        normals[b] += g;
        normals[c] += g;
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        // Unused vertices, and those whose triangles cancel out, have no direction to normalize;
        // they get +Y, the same value DeviceGeometry uses for missing normals.
        n = len > 1e-12f ? n / len : Vec3(0.f, 1.f, 0.f);
    }
}

void Mesh::MarkChanged() {
    _boundsStale = true;
    ++_version;
}

// Returns the existing id while the device generation and the mesh version both match; otherwise
// it packs the arrays and uploads them.
std::uint32_t Mesh::DeviceGeometry(GraphicsDevice& device) {
    const std::uint64_t gen = GraphicsDevice::Generation();
    if (_geometry && _deviceGeneration == gen && _deviceVersion == _version) return _geometry;
    // Upload buffers kept between uploads: dynamic meshes (trails, lines) change every frame.
    static std::vector<float> data;
    // Both buffers are shared by every mesh, so uploads must run one at a time.
    static std::vector<std::uint32_t> safe;
    // Twelve floats, 48 bytes, per vertex: position 3, normal 3, uv 2, colour 4. The order must
    // match VertexLayout::Mesh3D. Old contents needn't be cleared, since the loop writes all
    // twelve.
    data.resize(vertices.size() * 12);
    float* out = data.data();
    for (std::size_t i = 0; i < vertices.size(); ++i, out += 12) {
        const Vec3 p = vertices[i];
        // Defaults are chosen per vertex, so an attribute array shorter than the vertices is
        // filled up rather than read past its end.
        const Vec3 n = i < normals.size() ? normals[i] : Vec3(0.f, 1.f, 0.f);
        const Vec2 t = i < uv.size() ? uv[i] : Vec2(0.f);
        const Vec4 c = i < colors.size() ? colors[i] : Vec4(1.f);
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        out[3] = n.x;
        out[4] = n.y;
        out[5] = n.z;
        out[6] = t.x;
        out[7] = t.y;
        out[8] = c.x;
        out[9] = c.y;
        out[10] = c.z;
        out[11] = c.w;
    }
    // Indices past the vertex array would read outside the buffer on the GPU: those go through a copy with
    // them pointed at the first vertex.
    const std::uint32_t* upload = indices.data();
    const auto past = std::find_if(indices.begin(), indices.end(),
                                   [n = vertices.size()](std::uint32_t i) { return i >= n; });
    if (past != indices.end()) {
        safe.assign(indices.begin(), indices.end());
        for (auto& i : safe) {
            if (i >= vertices.size()) i = 0;
        }
        upload = safe.data();
    }
    // On the same device the id is kept and its contents replaced. After a device change the old
    // id is overwritten without being destroyed, as it belonged to the previous device.
    if (_geometry && _deviceGeneration == gen) {
        device.UpdateGeometry(_geometry, data.data(), data.size() * sizeof(float), upload, indices.size());
    } else {
        _geometry = device.CreateGeometry(VertexLayout::Mesh3D, data.data(), data.size() * sizeof(float),
                                          upload, indices.size());
        _deviceGeneration = gen;
    }
    _deviceVersion = _version;
    return _geometry;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return CreateBox();
        case PrimitiveType::Plane:
            return CreatePlane();
        case PrimitiveType::Quad:
            return CreateQuad();
        case PrimitiveType::Sphere:
            return CreateSphere();
        case PrimitiveType::Cylinder:
            return CreateCylinder();
        case PrimitiveType::Capsule:
            return CreateCapsule();
        case PrimitiveType::Cone:
            return CreateCone();
    }
    // Reached only with a value outside the enumerators, such as one cast from an integer.
    return CreateBox();
}

// Each face has its own four vertices for flat normals: 24 vertices and 36 indices in all.
std::shared_ptr<Mesh> Mesh::CreateBox(const Vec3& size) {
    Builder b;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : axes) {
        // Two tangents spanning the face.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        // u must not be parallel to n, or this product would be zero; hence X is used for the top
        // and bottom faces and Y for the others.
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = n * h;
        const Vec3 du = u * h, dv = v * h;
        const std::uint32_t a = b.Vertex(c - du - dv, n, {0, 0});
        const std::uint32_t bb = b.Vertex(c + du - dv, n, {1, 0});
        const std::uint32_t cc = b.Vertex(c + du + dv, n, {1, 1});
        const std::uint32_t d = b.Vertex(c - du + dv, n, {0, 1});
        b.QuadFace(a, bb, cc, d);
    }
    return b.Done("Box");
}

// The default gives 11 x 11 = 121 vertices spanning -5 to 5 on X and Z, and 100 quads.
std::shared_ptr<Mesh> Mesh::CreatePlane(float size, int subdivisions) {
    Builder b;
    const int n = subdivisions < 1 ? 1 : subdivisions;
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(n);
            const float fz = static_cast<float>(z) / static_cast<float>(n);
            b.Vertex(Vec3((fx - 0.5f) * size, 0.f, (fz - 0.5f) * size), Vec3(0, 1, 0), Vec2(fx, fz));
        }
    }
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const std::uint32_t i = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            b.QuadFace(i, i + 1, i + row + 1, i + row);
        }
    }
    return b.Done("Plane");
}

std::shared_ptr<Mesh> Mesh::CreateQuad(float size) {
    Builder b;
    const float h = size * 0.5f;
    const Vec3 n(0, 0, -1);
    const std::uint32_t a = b.Vertex({-h, -h, 0}, n, {0, 0});
    const std::uint32_t c1 = b.Vertex({h, -h, 0}, n, {1, 0});
    const std::uint32_t c2 = b.Vertex({h, h, 0}, n, {1, 1});
    const std::uint32_t d = b.Vertex({-h, h, 0}, n, {0, 1});
    b.QuadFace(a, c1, c2, d);
    return b.Done("Quad");
}

// Sweeps a half circle from the bottom pole to the top. The defaults give 17 rows of 25 vertices,
// 425 in all; row 8 is the equator, with v = 0.5.
std::shared_ptr<Mesh> Mesh::CreateSphere(float radius, int segments, int rings) {
    Builder b;
    segments = segments < 3 ? 3 : segments;
    rings = rings < 2 ? 2 : rings;
    std::vector<Vec3> profile;
    std::vector<Vec2> normals;
    std::vector<float> v;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom pole
        const float y = -std::cos(phi), rad = std::sin(phi);
        profile.emplace_back(rad * radius, y * radius, 0.f);
        normals.emplace_back(rad, y);
        v.push_back(static_cast<float>(r) / static_cast<float>(rings));
    }
    Lathe(b, profile, normals, segments, v);
    return b.Done("Sphere");
}

// The side's normals are horizontal and the caps bring their own vertices. With 24 segments that
// makes 50 + 26 + 26 = 102 vertices.
std::shared_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int segments) {
    Builder b;
    segments = segments < 3 ? 3 : segments;
    const float h = height * 0.5f;
    Lathe(b, {{radius, -h, 0}, {radius, h, 0}}, {{1, 0}, {1, 0}}, segments, {0.f, 1.f});
    Disc(b, radius, h, true, segments);
    Disc(b, radius, -h, false, segments);
    return b.Done("Cylinder");
}

std::shared_ptr<Mesh> Mesh::CreateCapsule(float radius, float height, int segments) {
    Builder b;
    segments = segments < 3 ? 3 : segments;
    // height includes the caps: radius 0.5 and height 2 leave half = 0.5. A height below twice the
    // radius is clamped to 0, which gives a sphere taller than asked.
    const float half = std::max(height * 0.5f - radius, 0.f);  // half length of the straight part
    const int capRings = std::max(segments / 4, 2);
    std::vector<Vec3> profile;
    std::vector<Vec2> normals;
    std::vector<float> v;
    const float total = 2.f * (half + radius);
    auto push = [&](float rad, float y, Vec2 n) {
        profile.emplace_back(rad, y, 0.f);
        normals.push_back(n);
        // v follows the height along the axis, not the length of the surface: with the defaults
        // the lower rim at y = -0.5 gets 0.5 / 2 = 0.25.
        v.push_back(total > 0.f ? (y + half + radius) / total : 0.f);
    };
    for (int r = 0; r <= capRings; ++r) {
        const float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
        push(std::sin(phi) * radius, -half - std::cos(phi) * radius, Vec2(std::sin(phi), -std::cos(phi)));
    }
    // This starts with a second full-radius row, at +half. Lathe joins it to the last row of the
    // lower cap, and that band is the straight wall.
    for (int r = 0; r <= capRings; ++r) {
        const float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
        push(std::cos(phi) * radius, half + std::sin(phi) * radius, Vec2(std::cos(phi), std::sin(phi)));
    }
    Lathe(b, profile, normals, segments, v);
    return b.Done("Capsule");
}

std::shared_ptr<Mesh> Mesh::CreateCone(float radius, float height, int segments) {
    Builder b;
    segments = segments < 3 ? 3 : segments;
    const float h = height * 0.5f;
    const float slant = std::sqrt(radius * radius + height * height);
    // Perpendicular to the slope (-radius, height). Radius 0.5 and height 1 give a slant of about
    // 1.118 and a normal of about (0.894, 0.447); a cone of zero size avoids the division.
    const Vec2 n = slant > 0.f ? Vec2(height / slant, radius / slant) : Vec2(1, 0);
    // The tip is a ring of coincident vertices so each side keeps its own normal.
    Lathe(b, {{radius, -h, 0}, {0.f, h, 0}}, {n, n}, segments, {0.f, 1.f});
    Disc(b, radius, -h, false, segments);
    return b.Done("Cone");
}

}  // namespace engine::render
