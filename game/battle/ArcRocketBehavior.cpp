/*
 * Flies a rocket along a smooth curve and decides when it hits. Launch has BuildArcToTarget lay
 * waypoints from start to target and measure the spline through them into a table of length
 * against curve parameter. Update adds the distance flown, turns it into a parameter through
 * ArcLengthToT, so uneven waypoint spacing does not change the speed, and casts a ray over the
 * step before moving. The flight ends in a ray hit or, at the curve's end, in a hit resolved at
 * the target.
 */
#include "game/battle/ArcRocketBehavior.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "game/battle/Projectile.h"

namespace game {

namespace m = engine::math;

ArcRocketBehavior::ArcRocketBehavior(Projectile& projectile, const engine::Vec3& shootDirection,
                                     const RocketArcParams& arcParams,
                                     const engine::Vec3& targetWorldPosition)
    : proj(projectile) {
    Launch(shootDirection, arcParams, targetWorldPosition);
}

ArcRocketBehavior::ArcRocketBehavior(Projectile& projectile, int bends) : proj(projectile) {
    // The 5 covers the longer of the two layouts BuildArcToTarget makes: the start, three points
    // of the initial rise and the target.
    arcWaypoints.reserve(static_cast<std::size_t>(std::max(0, bends)) + 5);
}

void ArcRocketBehavior::Launch(const engine::Vec3& shootDirection, const RocketArcParams& arcParams,
                               const engine::Vec3& targetWorldPosition) {
    direction = m::Normalize(shootDirection);
    BuildArcToTarget(arcParams, proj.transform().position(), targetWorldPosition, direction);
    // The behaviour is reused between flights, so a distance left from the last one would start
    // the rocket partway along the new curve.
    arcDistanceTraveled = 0.f;
    if (m::SqrMagnitude(direction) >= 1e-10f)
        proj.transform().SetRotation(m::LookRotation(direction, m::kUp));
}

engine::Vec3 ArcRocketBehavior::RandomBendOffset(const RocketArcParams& p, float bendSize,
                                                 const engine::Vec3& along) const {
    // Without randomness the bends stay on the straight line between their end points, and
    // bendAngle has no effect.
    if (p.randomness <= 0.001f) return engine::Vec3(0.f);
    const float r = engine::Random::Value();
    return GetRandomPerpendicular(along) * bendSize * (0.3f + 0.7f * r);
}

void ArcRocketBehavior::BuildArcToTarget(const RocketArcParams& p, const engine::Vec3& S,
                                         const engine::Vec3& T, const engine::Vec3& D) {
    arcStartPosition = S;
    arcTargetPosition = T;
    arcWaypoints.clear();
    const float L = m::Distance(S, T);
    if (L < 0.01f) {
        arcWaypoints.push_back(S);
        arcWaypoints.push_back(T);
        arcSampleLength.fill(0.f);
        arcTotalLength = 0.f;
        return;
    }
    const engine::Vec3 v = m::Normalize(T - S);
    const engine::Vec3 u = m::SqrMagnitude(D) > 0.001f ? m::Normalize(D) : v;
    const int bends = std::max(0, p.bendCount);
    // At L = 100, a bendAngle of 45 and randomness 0.5 this gives 15 * 0.75 = 11.25;
    // RandomBendOffset then takes 30 to 100 percent of it.
    const float bendSize = L * 0.15f * (p.bendAngle / 45.f) * ((1.f - p.randomness) * 0.5f + 0.5f);
    const float h = p.initialUpwardHeight;
    // The rise follows the launch direction u, not world up, and leans toward the target: with h =
    // 10 and L = 100 its points lie 2.2, 5.5 and 8.8 along u and 0, 6 and 18 along v.
    if (h > 0.001f) {
        arcWaypoints.reserve(static_cast<std::size_t>(bends) + 5);
        arcWaypoints.push_back(S);
        arcWaypoints.push_back(S + u * (0.22f * h));
        arcWaypoints.push_back(S + u * (0.55f * h) + v * (0.06f * L));
        const engine::Vec3 w3 = S + u * (0.88f * h) + v * (0.18f * L);
        arcWaypoints.push_back(w3);
        const engine::Vec3 R = T - w3;
        const engine::Vec3 w = m::Magnitude(R) > 0.01f ? m::Normalize(R) : v;
        for (int k = 1; k <= bends; ++k)
            arcWaypoints.push_back(w3 + R * (static_cast<float>(k) / static_cast<float>(bends + 1)) +
                                   RandomBendOffset(p, bendSize, w));
    } else {
        arcWaypoints.reserve(static_cast<std::size_t>(bends) + 2);
        arcWaypoints.push_back(S);
        for (int k = 1; k <= bends; ++k)
            arcWaypoints.push_back(S + (T - S) * (static_cast<float>(k) / static_cast<float>(bends + 1)) +
                                   RandomBendOffset(p, bendSize, v));
    }
    arcWaypoints.push_back(T);

    constexpr float kStep = 1.f / static_cast<float>(ArcLengthSamples - 1);
    // Entry i holds the summed chord length from the start to parameter i / 63, so the entries
    // never decrease, which the search in ArcLengthToT relies on.
    arcSampleLength[0] = 0.f;
    engine::Vec3 previous = EvaluateCurve(0.f);
    for (int i = 1; i < ArcLengthSamples; ++i) {
        const engine::Vec3 q = EvaluateCurve(static_cast<float>(i) * kStep);
        arcSampleLength[static_cast<std::size_t>(i)] =
            arcSampleLength[static_cast<std::size_t>(i - 1)] + m::Distance(q, previous);
        previous = q;
    }
    arcTotalLength = arcSampleLength[ArcLengthSamples - 1];
}

engine::Vec3 ArcRocketBehavior::GetRandomPerpendicular(const engine::Vec3& v) {
    // Crossing v with an axis nearly parallel to it would leave almost nothing to normalise, so a
    // steep v switches to the right axis.
    const engine::Vec3 axis = std::fabs(v.y) < 0.9f ? m::kUp : m::kRight;
    const engine::Vec3 a = m::Normalize(m::Cross(v, axis));
    const engine::Vec3 b = m::Cross(v, a);
    const float angle = engine::Random::Range(0.f, 6.2831853f);
    return m::Normalize(a * std::cos(angle) + b * std::sin(angle));
}

engine::Vec3 ArcRocketBehavior::CatmullRom(const engine::Vec3& p0, const engine::Vec3& p1,
                                           const engine::Vec3& p2, const engine::Vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

engine::Vec3 ArcRocketBehavior::EvaluateCurve(float t) const {
    const int n = static_cast<int>(arcWaypoints.size());
    if (n <= 1) return proj.transform().position();
    const float x = std::clamp(t, 0.f, 1.f) * static_cast<float>(n - 1);
    // At t = 1 with 5 waypoints x is 4; the cap keeps c at 3 with u = 1, which lands on the last
    // waypoint instead of reading past it.
    const int c = std::min(static_cast<int>(std::floor(x)), n - 2);
    const float u = x - static_cast<float>(c);
    const auto at = [this](int i) { return arcWaypoints[static_cast<std::size_t>(i)]; };
    return CatmullRom(at(std::max(c - 1, 0)), at(c), at(c + 1), at(std::min(c + 2, n - 1)), u);
}

float ArcRocketBehavior::ArcLengthToT(float length) const {
    if (arcWaypoints.empty() || arcTotalLength <= 0.f) return 1.f;
    const float clamped = std::clamp(length, 0.f, arcTotalLength);
    constexpr float kStep = 1.f / static_cast<float>(ArcLengthSamples - 1);
    for (int i = 1; i < ArcLengthSamples; ++i) {
        const float hi = arcSampleLength[static_cast<std::size_t>(i)];
        if (clamped > hi) continue;
        const float lo = arcSampleLength[static_cast<std::size_t>(i - 1)];
        // A length halfway between entries 9 and 10 gives f = 0.5 and a result of 9.5 / 63; two
        // entries that nearly coincide skip the division.
        const float f = hi - lo > 1e-4f ? (clamped - lo) / (hi - lo) : 0.f;
        return static_cast<float>(i - 1) * kStep + kStep * std::clamp(f, 0.f, 1.f);
    }
    return 1.f;
}

void ArcRocketBehavior::Update(float deltaTime) {
    if (arcWaypoints.empty() || arcTotalLength <= 1e-4f) return;
    engine::Transform& t = proj.transform();
    const engine::Vec3 P = t.position();
    arcDistanceTraveled += proj.Speed() * deltaTime;
    const float curveT = ArcLengthToT(arcDistanceTraveled);
    const engine::Vec3 N = EvaluateCurve(curveT);

    const engine::Vec3 toNext = N - P;
    // A short step still has a heading (slow motion moves a few cm a frame): only a vanished one falls back.
    direction = m::Normalize(toNext);
    if (m::SqrMagnitude(direction) < 0.01f) direction = m::Normalize(arcTargetPosition - P);
    if (m::SqrMagnitude(direction) > 0.f) t.SetRotation(m::LookRotation(direction, m::kUp));

    // The ray covers the whole step plus the hit radius before the rocket moves, so a fast rocket
    // does not skip past a thin collider: a step of 1.2 with a radius of 0.3 checks 1.5 ahead.
    engine::RaycastHit hit;
    if (m::SqrMagnitude(direction) > 0.f &&
        engine::Physics::Raycast(P, direction, hit, m::Magnitude(toNext) + proj.HitRadius(),
                                 static_cast<int>(proj.HitLayers()))) {
        proj.HandleHit(hit, true);
        return;
    }
    t.SetPosition(N);
    // With no collider struck by the end of the curve, the hit is still resolved, at the exact
    // target point.
    if (curveT >= 1.f) {
        t.SetPosition(arcTargetPosition);
        proj.RequestResolveHitAtTarget(arcTargetPosition, arcStartPosition, direction);
    }
}

bool ArcRocketBehavior::TryGetGuidedLaserFrame(engine::Vec3& worldStart, engine::Vec3& aimWorldEnd) const {
    worldStart = aimWorldEnd = engine::Vec3(0.f);
    return false;
}

}  // namespace game
