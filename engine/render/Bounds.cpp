/*
 * Stores an axis-aligned box as centre and half size, works out the two corners when it needs to
 * grow or test the box, and turns changed corners back into the stored form through SetMinMax.
 */
#include "engine/render/Bounds.h"

#include <glm/common.hpp>

namespace engine::render {

Bounds Bounds::FromMinMax(const Vec3& min, const Vec3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

// Corners at 2 and 6 on an axis give centre 4 and extent 2. The corners must be in order, since
// swapped ones give negative extents.
void Bounds::SetMinMax(const Vec3& mn, const Vec3& mx) {
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

void Bounds::Encapsulate(const Vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }

// A default box is a point at the origin, so growing one keeps the origin inside. Start from the
// first real box or point instead.
void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

void Bounds::Expand(float amount) { extents += Vec3(amount * 0.5f); }

// Faces count as inside.
bool Bounds::Contains(const Vec3& p) const {
    const Vec3 mn = min(), mx = max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Vec3 Bounds::ClosestPoint(const Vec3& p) const { return glm::clamp(p, min(), max()); }

Bounds Bounds::Transformed(const Mat4& m) const {
    // Centre moves by the matrix; extents by the absolute value of its linear part.
    const Vec3 c = Vec3(m * Vec4(center, 1.f));
    // The matrix is indexed column first. Absolute values stop opposite signs from cancelling: a
    // quarter turn about z takes extents (2, 1, 3) to (1, 2, 3).
    Vec3 e(0.f);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) e[row] += std::abs(m[col][row]) * extents[col];
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

}  // namespace engine::render
