/*
 * Vector and rotation helpers that give defined results for degenerate input: a vector too short
 * to have a direction gives zero, and a rotation built from one gives the identity. Public angles
 * are degrees and become radians only at the trigonometric calls. The functions hold no state and
 * build on each other, so the length cutoff in Normalize also decides when AngleAxis, LookRotation
 * and FromToRotation give up.
 */
#include "engine/math/WorldMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Mathf.h"

namespace engine::math {
namespace {
constexpr float kDeg = 57.29577951308232f;
constexpr float kRad = 0.017453292519943295f;
}  // namespace

Vec3 Normalize(const Vec3& v) {
    const float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vec3(0.f);
}

Vec2 Normalize(const Vec2& v) {
    const float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vec2(0.f);
}

float Magnitude(const Vec3& v) { return glm::length(v); }
float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
float Dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
Vec3 Cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // Landing exactly on the target avoids overshoot, and the zero test prevents a division by
    // zero when maxDistance is negative. From 0 towards 10 by 3 gives 3; from 8 it gives 10.
    if (len <= maxDistance || len == 0.f) return target;
    return current + d / len * maxDistance;
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    const float sq = glm::dot(normal, normal);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length lets the normal have any usable length: v (1,2,0) with normal
    // (0,2,0) gives 4 / 4 = 1, leaving (1,0,0).
    return v - normal * (glm::dot(v, normal) / sq);
}

float Angle(const Vec3& from, const Vec3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    const float c = std::clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return std::acos(c) * kDeg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float a = Angle(from, to);
    // Only the sign comes from the axis. Forward to right about up gives +90, the reverse -90, and
    // a cross product perpendicular to the axis counts as positive.
    return glm::dot(axis, glm::cross(from, to)) < 0.f ? -a : a;
}

bool Approximately(const Vec3& a, const Vec3& b) {
    return engine::Approximately(a.x, b.x) && engine::Approximately(a.y, b.y) &&
           engine::Approximately(a.z, b.z);
}

Quat Identity() { return Quat(1.f, 0.f, 0.f, 0.f); }

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = Normalize(axis);
    if (n == Vec3(0.f)) return Identity();
    return glm::angleAxis(degrees * kRad, n);
}

Quat Euler(const Vec3& d) {
    // Applied about z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(d.y, kUp) * AngleAxis(d.x, kRight) * AngleAxis(d.z, kForward);
}

Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }

Vec3 EulerAngles(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read x from the forward axis's y and y, z from the rest.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch, both atan2 arguments shrink towards zero and y and z
    // can't be told apart reliably.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    auto wrap = [](float r) {
        float deg = r * kDeg;
        deg = std::fmod(deg, 360.f);
        if (deg < 0.f) deg += 360.f;
        // A tiny negative angle plus 360 can round to exactly 360, so this brings it back to 0.
        if (deg >= 360.f) deg -= 360.f;
        return deg;
    };
    return Vec3(wrap(x), wrap(y), wrap(z));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = Normalize(forward);
    if (f == Vec3(0.f)) return Identity();
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up parallel to forward: any perpendicular right will do.
        r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    // With r and f unit length and perpendicular, u needs no normalizing. It replaces the caller's
    // up, which may lean towards f.
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. A dot of 0.7071
    // gives 45 * 2 = 90 degrees.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * kDeg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Also avoids dividing by zero below. For 90 degrees apart and a limit of 30, the slerp
    // fraction is 1/3.
    if (angle == 0.f) return to;
    return glm::normalize(glm::slerp(from, to, std::min(1.f, maxDegrees / angle)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = Normalize(from), b = Normalize(to);
    if (a == Vec3(0.f) || b == Vec3(0.f)) return Identity();
    return glm::normalize(glm::rotation(a, b));
}

Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }

// Floor makes negative input wrap upwards: -90 with length 360 gives 270. The clamp absorbs
// rounding at the ends; length must be above zero.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.f, length); }

float DeltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20. Exactly 180 stays
    // positive.
    float d = Repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}

}  // namespace engine::math
