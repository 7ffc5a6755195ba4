/*
 * Evaluates a curve through waypoints by a parameter t that grows by one per segment, and converts
 * travelled distance into t. CalculateArcLengths samples GetPoint into a table of running lengths;
 * GetTByDistance searches that table, and the other distance queries go through it. The table and
 * total length must therefore be ready before distances are asked for, since a total of zero
 * always yields t = 0.
 */
#include "game/battle/SplinePath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace m = engine::math;

// A table that is already filled is trusted as it stands, so code that changes the waypoints, loop
// or resolution must call CalculateArcLengths itself.
void SplinePath::Awake() {
    resolutionPerSegment = std::clamp(resolutionPerSegment, 10, 100);
    if (arcLengths.empty()) CalculateArcLengths();
}

// Four waypoints make three segments, or four when the loop closes back to the first. The max
// turns the -1 of an empty open path into 0.
int SplinePath::SegmentCount() const {
    const int n = static_cast<int>(waypoints.size());
    return std::max(0, loop ? n : n - 1);
}

engine::Vec3 SplinePath::Waypoint(int index) const {
    if (index < 0 || index >= static_cast<int>(waypoints.size())) return transform().position();
    return waypoints[static_cast<std::size_t>(index)];
}

engine::Vec3 SplinePath::GetPoint(float t) const {
    const int n = static_cast<int>(waypoints.size());
    if (n == 0) return transform().position();
    if (n == 1) return waypoints[0];
    const int segments = SegmentCount();
    // A loop wraps t: with four waypoints, -0.5 becomes 3.5. An open path stops just short of its
    // end, so that floor still picks the last segment (three segments: at most 2.9999, index 2).
    float u = loop ? std::min(t - std::floor(t / static_cast<float>(n)) * static_cast<float>(n),
                              static_cast<float>(n))
                   : std::min(t, static_cast<float>(segments) - 1e-4f);
    if (!(u >= 0.f)) u = 0.f;  // negative, or NaN
    const int i = static_cast<int>(std::floor(u));
    const float f = u - static_cast<float>(i);
    engine::Vec3 p0, p1, p2, p3;
    if (loop) {
        // Adding n before the second modulo keeps the index positive: for i = 0 and n = 4, -1
        // becomes 3.
        p0 = Waypoint(((i - 1) % n + n) % n);
        p1 = Waypoint(i % n);
        p2 = Waypoint((i + 1) % n);
        p3 = Waypoint((i + 2) % n);
    } else {
        // An open path has no neighbours beyond its ends, so the end waypoint is repeated.
        p0 = Waypoint(std::max(i - 1, 0));
        p1 = Waypoint(i);
        p2 = Waypoint(std::min(i + 1, n - 1));
        p3 = Waypoint(std::min(i + 2, n - 1));
    }
    const float f2 = f * f;
    const float f3 = f2 * f;
    // The weights sum to 1. At f = 0 only p1 counts, and halfway they are -1/16, 9/16, 9/16 and
    // -1/16.
    return p0 * (-0.5f * f3 + f2 - 0.5f * f) + p1 * (1.5f * f3 - 2.5f * f2 + 1.f) +
           p2 * (-1.5f * f3 + 2.f * f2 + 0.5f * f) + p3 * (0.5f * f3 - 0.5f * f2);
}

void SplinePath::CalculateArcLengths() {
    const int segments = SegmentCount();
    if (segments == 0) return;
    // Three segments at resolution 20 give 60 samples and 61 entries, the first being 0.
    const int samples = segments * std::clamp(resolutionPerSegment, 10, 100);
    if (static_cast<int>(arcLengths.size()) != samples + 1)
        arcLengths.assign(static_cast<std::size_t>(samples) + 1, 0.f);
    arcLengths[0] = 0.f;
    const float s = static_cast<float>(segments);
    engine::Vec3 previous = GetPoint(0.f);
    for (int k = 1; k <= samples; ++k) {
        const engine::Vec3 point = GetPoint(s * static_cast<float>(k) / static_cast<float>(samples));
        arcLengths[static_cast<std::size_t>(k)] =
            arcLengths[static_cast<std::size_t>(k) - 1] + m::Distance(previous, point);
        previous = point;
    }
    totalDistance = arcLengths.back();
}

float SplinePath::GetTByDistance(float distance) {
    if (!(totalDistance > 0.f)) return 0.f;
    if (arcLengths.empty()) CalculateArcLengths();
    if (arcLengths.size() < 2) return 0.f;
    if (loop) {
        distance = std::fmod(distance, totalDistance);
        if (distance < 0.f) distance += totalDistance;
    } else {
        distance = std::clamp(distance, 0.f, totalDistance);
    }
    // Finds the first entry not below the distance, so the answer lies between entries k - 1 and
    // k.
    const auto it = std::lower_bound(arcLengths.begin(), arcLengths.end(), distance);
    const std::size_t k =
        it == arcLengths.end() ? arcLengths.size() - 1 : static_cast<std::size_t>(it - arcLengths.begin());
    if (k == 0) return 0.f;
    const float samples = static_cast<float>(arcLengths.size() - 1);
    const float step = static_cast<float>(SegmentCount()) / samples;
    const float a = arcLengths[k - 1];
    const float b = arcLengths[k];
    const float base = step * static_cast<float>(k - 1);
    // Nearly equal neighbours, as where waypoints coincide, would make the division below
    // unstable.
    if (std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b))) return base;
    // With step 0.05, k = 5, a = 2.0 and b = 2.4, a distance of 2.1 gives 0.2 + 0.05 * 0.1 / 0.4 =
    // 0.2125.
    return base + step * (distance - a) / (b - a);
}

engine::Vec3 SplinePath::GetPointByDistance(float distance) { return GetPoint(GetTByDistance(distance)); }

// Takes the direction between a point ahead and one behind. At the ends of an open path one of
// them is clamped, leaving a one-sided difference.
engine::Vec3 SplinePath::GetTangentByDistance(float distance, float deltaDistance) {
    return m::Normalize(GetPointByDistance(distance + deltaDistance) -
                        GetPointByDistance(distance - deltaDistance));
}

engine::Vec3 SplinePath::GetTangent(float t, float delta) const {
    float hi = t + delta;
    float lo = std::max(t - delta, 0.f);
    const int n = static_cast<int>(waypoints.size());
    if (loop && n > 0) {
        const float fn = static_cast<float>(n);
        // Wraps a sample that passes the closing point: with four waypoints, 4.01 becomes 0.01.
        hi = std::fmod(hi + 10.f * fn, fn);
        lo = std::fmod(lo + 10.f * fn, fn);
    } else {
        hi = std::min(hi, static_cast<float>(SegmentCount()));
    }
    return m::Normalize(GetPoint(hi) - GetPoint(lo));
}

engine::Quat SplinePath::GetRotation(float t, const engine::Vec3& up) const {
    const engine::Vec3 tangent = GetTangent(t, 0.01f);
    // Two samples that coincide give no direction to look along.
    if (m::SqrMagnitude(tangent) < 1e-4f) return m::Identity();
    return m::LookRotation(tangent, up);
}

// Maps t to 0..1 over the whole path: on an open path of five waypoints, t = 2 gives 0.5. A loop
// divides by n instead, as its closing segment counts too.
float SplinePath::NormalizeT(float t) const {
    const int n = static_cast<int>(waypoints.size());
    if (loop)
        return n > 0 ? engine::Clamp01(std::fmod(t, static_cast<float>(n)) / static_cast<float>(n)) : 0.f;
    if (n < 2) return 0.f;
    return engine::Clamp01(t / static_cast<float>(n - 1));
}

}  // namespace game
