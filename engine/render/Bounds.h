#pragma once
#include "engine/math/MathTypes.h"

namespace engine::render {

// An axis-aligned box in world (or local) space.
struct Bounds {
    Vec3 center{0.f};
    Vec3 extents{0.f};

    Bounds() = default;
    Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vec3& min, const Vec3& max);

    Vec3 size() const { return extents * 2.f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    void SetMinMax(const Vec3& min, const Vec3& max);
    void Encapsulate(const Vec3& point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount);  // grows the size by amount on each axis
    bool Contains(const Vec3& point) const;
    bool Intersects(const Bounds& other) const;
    Vec3 ClosestPoint(const Vec3& point) const;
    // The box around this box after a transform (all eight corners).
    Bounds Transformed(const Mat4& matrix) const;
};

}  // namespace engine::render
