/*
 * Closed-form geometry for boxes, spheres and capsules: nearest points, bounds, swept-ray entry
 * and surface normals, with a triangle query and the box arithmetic of Bounds beside them. Apart
 * from the bounds, the shape functions rotate their input into the shape's own frame, solve there
 * with the shape aligned to the axes, and bring points and normals back to the world. Sizes are
 * taken as already scaled. A mesh gets a neutral answer in each shape function, so callers need
 * another route for it. Nothing here keeps state between calls.
 */
#include "engine/physics/detail/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::detail {

// A point inside the shape comes back as itself, because the branches only move points that lie
// outside. For a mesh the query point is returned unchanged.
Vec3 ClosestPointOnShape(const WorldShape& s, const Vec3& point) {
    const Quat inv = glm::inverse(s.rotation);
    const Vec3 local = inv * (point - s.position);
    Vec3 closest = local;
    switch (s.kind) {
        case WorldShape::Kind::Box:
            closest = glm::clamp(local, -s.halfExtents, s.halfExtents);
            break;
        case WorldShape::Kind::Sphere: {
            const float len = glm::length(local);
            if (len > s.radius) closest = local * (s.radius / len);
            break;
        }
        case WorldShape::Kind::Capsule: {
            Vec3 onSegment(0.f);
            onSegment[s.axis] = std::clamp(local[s.axis], -s.halfSegment, s.halfSegment);
            const Vec3 away = local - onSegment;
            const float len = glm::length(away);
            // With axis 1, halfSegment 1 and radius 0.5, local (2, 1, 0) gives onSegment (0, 1, 0)
            // and away (2, 0, 0), so the result is (0.5, 1, 0).
            if (len > s.radius) closest = onSegment + away * (s.radius / len);
            break;
        }
        case WorldShape::Kind::Mesh:
            break;
    }
    return s.position + s.rotation * closest;
}

Bounds BoundsOfShape(const WorldShape& s) {
    Vec3 local(0.f);
    switch (s.kind) {
        case WorldShape::Kind::Box:
            local = s.halfExtents;
            break;
        case WorldShape::Kind::Sphere:
            return Bounds{s.position, Vec3(s.radius)};
        case WorldShape::Kind::Capsule:
            local = Vec3(s.radius);
            // The capsule is bounded by its local box first: radius 0.5 and halfSegment 1 on axis
            // 1 give (0.5, 1.5, 0.5). Rotating that box keeps the capsule enclosed but can be
            // looser than the tightest fit when it is tilted.
            local[s.axis] += s.halfSegment;
            break;
        case WorldShape::Kind::Mesh:
            // The extents stay zero, so a mesh yields only a point at its position.
            break;
    }
    // Extents of a rotated box: the absolute rotation matrix applied to the local extents.
    const glm::mat3 m = glm::mat3_cast(s.rotation);
    Vec3 e(0.f);
    // glm matrices are indexed by column, so m[col] is where the local axis lands in the world. A
    // box of (1, 2, 3) turned 90 degrees about z gives (2, 1, 3).
    for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * local[col];
    return Bounds{s.position, e};
}

namespace {

constexpr float kMiss = std::numeric_limits<float>::infinity();

// Solves t² + 2bt + cc = 0, which assumes a unit d. Only the nearer root counts, so an origin
// inside the sphere is a miss. From x = -3 along +x at a unit sphere on the origin: b = -3, cc =
// 8, h = 1, t = 2.
float RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r) {
    const Vec3 oc = o - c;
    const float b = glm::dot(oc, d);
    const float cc = glm::dot(oc, oc) - r * r;
    const float h = b * b - cc;
    if (h < 0.f) return kMiss;
    const float t = -b - std::sqrt(h);
    return t >= 0.f ? t : kMiss;
}

// Segment a-b swept by radius r: the cylinder between the ends, then the end spheres.
float RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r) {
    float best = std::min(RaySphere(o, d, a, r), RaySphere(o, d, b, r));
    const Vec3 ba = b - a;
    const float baba = glm::dot(ba, ba);
    // With almost no segment the capsule is a sphere, which the end tests have already answered.
    if (baba < 1e-12f) return best;
    const Vec3 oa = o - a;
    const float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa), rdoa = glm::dot(d, oa),
                oaoa = glm::dot(oa, oa);
    const float qa = baba - bard * bard;
    // qa shrinks to zero as the ray turns parallel to the segment. The side cannot be entered
    // then, and the division below would blow up. The limit scales with baba so that it does not
    // depend on the segment's length.
    if (qa > 1e-9f * baba) {
        const float qb = baba * rdoa - baoa * bard;
        const float qc = baba * oaoa - baoa * baoa - r * r * baba;
        const float h = qb * qb - qa * qc;
        if (h >= 0.f) {
            const float t = (-qb - std::sqrt(h)) / qa;
            // y is the hit's place along the segment, scaled so that a is 0 and b is baba. Outside
            // that range the endless cylinder was hit beyond the ends, where only the spheres
            // count.
            const float y = baoa + t * bard;
            if (t >= 0.f && y > 0.f && y < baba) best = std::min(best, t);
        }
    }
    return best;
}

float RayBox(const Vec3& o, const Vec3& d, const Vec3& he) {
    // t0 is the latest entry into a slab and t1 the earliest exit. Starting t0 at zero makes an
    // origin inside the box return 0, unlike RaySphere.
    float t0 = 0.f, t1 = kMiss;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab is either within it all the way or never, and must not reach
        // the division.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -he[i] || o[i] > he[i]) return kMiss;
            continue;
        }
        float a = (-he[i] - o[i]) / d[i], b = (he[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return kMiss;
    }
    return t0;
}

}  // namespace

// On a miss t is left untouched. Rotation keeps lengths, so a distance found in the local frame is
// also the world distance.
bool RayEnter(const WorldShape& s, float inflate, const Vec3& origin, const Vec3& dir, float& t) {
    const Quat inv = glm::inverse(s.rotation);
    const Vec3 o = inv * (origin - s.position), d = inv * dir;
    float hit = kMiss;
    switch (s.kind) {
        case WorldShape::Kind::Sphere:
            hit = RaySphere(o, d, Vec3(0.f), s.radius + inflate);
            break;
        case WorldShape::Kind::Capsule: {
            Vec3 a(0.f), b(0.f);
            a[s.axis] = -s.halfSegment;
            b[s.axis] = s.halfSegment;
            hit = RayCapsule(o, d, a, b, s.radius + inflate);
            break;
        }
        case WorldShape::Kind::Box: {
            const Vec3 he = s.halfExtents;
            if (inflate <= 0.f) {
                hit = RayBox(o, d, he);
                break;
            }
            // The box grown by a sphere: three grown slabs and a capsule along each of the twelve edges.
            for (int i = 0; i < 3; ++i) {
                // For half extents of 1 and inflate 0.5, a ray from (-4, 0, 0) along +x meets the
                // slab grown on x at 2.5, before the others at 3. The capsules add the rounded
                // edges, and their end spheres the corners.
                Vec3 grown = he;
                grown[i] += inflate;
                hit = std::min(hit, RayBox(o, d, grown));
                const int j = (i + 1) % 3, k = (i + 2) % 3;
                for (float sj : {-1.f, 1.f}) {
                    for (float sk : {-1.f, 1.f}) {
                        Vec3 a(0.f);
                        a[j] = sj * he[j];
                        a[k] = sk * he[k];
                        Vec3 b = a;
                        a[i] = -he[i];
                        b[i] = he[i];
                        hit = std::min(hit, RayCapsule(o, d, a, b, inflate));
                    }
                }
            }
            break;
        }
        case WorldShape::Kind::Mesh:
            return false;
    }
    if (hit == kMiss) return false;
    t = hit;
    return true;
}

Vec3 SurfaceNormal(const WorldShape& s, const Vec3& point) {
    const Vec3 p = glm::inverse(s.rotation) * (point - s.position);
    Vec3 n(0.f, 1.f, 0.f);
    switch (s.kind) {
        case WorldShape::Kind::Sphere:
            n = p;
            break;
        case WorldShape::Kind::Capsule: {
            Vec3 core(0.f);
            // Clamping to the segment makes the normal perpendicular to it along the side and
            // radial on the caps.
            core[s.axis] = std::clamp(p[s.axis], -s.halfSegment, s.halfSegment);
            n = p - core;
            break;
        }
        case WorldShape::Kind::Box: {
            int axis = 0;
            float most = -1.f;
            for (int i = 0; i < 3; ++i) {
                // Distances are compared relative to each half extent. With half extents (2, 1,
                // 1), the point (1.2, 1, 0) gives 0.6 and 1, so the y face wins although x is
                // larger. The floor avoids dividing by zero on a flat box.
                const float r = std::fabs(p[i]) / std::max(s.halfExtents[i], 1e-12f);
                if (r > most) {
                    most = r;
                    axis = i;
                }
            }
            n = Vec3(0.f);
            n[axis] = p[axis] < 0.f ? -1.f : 1.f;
            break;
        }
        case WorldShape::Kind::Mesh:
            break;
    }
    const float len = glm::length(n);
    // A point at the centre or on the capsule's segment has no direction, so the shape's local up
    // stands in.
    return len > 1e-12f ? s.rotation * (n / len) : s.rotation * Vec3(0.f, 1.f, 0.f);
}

Vec3 ClosestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    // Voronoi-region walk (Ericson, Real-Time Collision Detection 5.1.5).
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.f && d2 <= 0.f) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.f && d4 <= d3) return b;
    // vc, vb and va are unnormalised weights of c, b and a; one at or below zero puts p beyond the
    // opposite edge. For a (0, 0, 0), b (4, 0, 0), c (0, 4, 0) and p (1, -1, 0): d1 = 4, d3 = -12,
    // vc = -64, giving a + ab * 4/16 = (1, 0, 0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = va + vb + vc;
    if (std::fabs(denom) < 1e-30f) return a;  // degenerate triangle
    const float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

}  // namespace engine::detail

namespace engine {

// The limits are inclusive, so a point on a face counts as inside.
bool Bounds::Contains(const Vec3& p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

void Bounds::Encapsulate(const Bounds& o) {
    // Both corners are needed before center and extents are overwritten. Centres 0 and 4 with
    // extents 1 span -1 to 5, giving centre 2 and extent 3.
    const Vec3 lo = glm::min(min(), o.min()), hi = glm::max(max(), o.max());
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

}  // namespace engine
