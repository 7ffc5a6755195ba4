/*
 * Sorts colour keys by time and mixes the two that surround the requested time.
 */
#include "engine/anim/Gradient.h"

#include <algorithm>

#include <glm/common.hpp>

namespace engine {

// The stable sort keeps keys of equal time in the order given, so two at one inner time make a
// hard step.
Gradient::Gradient(std::vector<GradientKey> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Gradient Gradient::Constant(const Vec4& color) { return Gradient({{0.f, color}}); }

Gradient Gradient::Fade(const Vec4& from, const Vec4& to) { return Gradient({{0.f, from}, {1.f, to}}); }

Vec4 Gradient::Evaluate(float t) const {
    if (_keys.empty()) return Vec4(1.f);
    if (t <= _keys.front().time) return _keys.front().color;
    if (t >= _keys.back().time) return _keys.back().color;
    // The end checks leave a numeric t strictly between the first and last key, so hi and the key
    // before it both exist.
    auto hi = std::upper_bound(_keys.begin(), _keys.end(), t,
                               [](float v, const GradientKey& k) { return v < k.time; });
    const GradientKey& b = *hi;
    const GradientKey& a = *(hi - 1);
    const float span = b.time - a.time;
    return span > 0.f ? glm::mix(a.color, b.color, (t - a.time) / span) : b.color;
}

}  // namespace engine
