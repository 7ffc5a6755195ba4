/*
 * Stateless scalar helpers for rounding, clamping, interpolation and tolerant comparison.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Nearest integer, halves to the even neighbour (the default rounding mode).
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
inline float Round(float v) { return std::nearbyint(v); }

inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero, so they give 0. Otherwise the result is held to 0..1: v = 15
// between 10 and 20 gives 0.5, v = 25 gives 1.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
// Never steps past the target for a non-negative maxDelta: from 3 towards 10 by 2 gives 5, from 9
// it gives 10.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline float SmoothStep01(float t) {
    t = Clamp01(t);
    return t * t * (3.f - 2.f * t);
}

// |a - b| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float).
inline bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The absolute floor keeps eps above zero, so two zeros still pass the strict comparison
    // below.
    const float eps = std::max(1e-6f * scale, 8.f * std::numeric_limits<float>::denorm_min());
    return std::fabs(a - b) < eps;
}

}  // namespace engine
