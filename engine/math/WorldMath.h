#pragma once
#include "engine/math/MathTypes.h"

// The world's conventions: left-handed, +X right, +Y up, +Z forward; Euler angles in degrees applied about z,
// then x, then y, read back in 0..360.
namespace engine::math {

inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};
inline constexpr float kNormalizeEpsilon = 1e-5f;

Vec3 Normalize(const Vec3& v);  // zero for a length <= 1e-5
Vec2 Normalize(const Vec2& v);
float Magnitude(const Vec3& v);
float SqrMagnitude(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);
float Dot(const Vec3& a, const Vec3& b);
Vec3 Cross(const Vec3& a, const Vec3& b);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to 0..1
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
float Angle(const Vec3& from, const Vec3& to);  // degrees, 0..180
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
bool Approximately(const Vec3& a, const Vec3& b);  // each component by the scalar rule

Quat Identity();
Quat AngleAxis(float degrees, const Vec3& axis);
Quat Euler(const Vec3& degrees);  // about z, then x, then y
Quat Euler(float x, float y, float z);
Vec3 EulerAngles(const Quat& q);  // each in 0..360
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to 0..1
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);  // degrees, 0..180
Quat FromToRotation(const Vec3& from, const Vec3& to);
Vec3 Rotate(const Quat& q, const Vec3& v);

float DeltaAngle(float current, float target);  // shortest signed difference in degrees
float Repeat(float t, float length);

}  // namespace engine::math
