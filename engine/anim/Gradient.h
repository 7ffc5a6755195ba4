#pragma once
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

struct GradientKey {
    float time = 0.f;  // 0..1
    Vec4 color{1.f};   // RGBA, straight alpha
};

// A colour ramp over 0..1, linear between keys; it holds the end keys' colours outside them. No keys: white.
class Gradient {
public:
    Gradient() = default;
    explicit Gradient(std::vector<GradientKey> keys);
    static Gradient Constant(const Vec4& color);
    static Gradient Fade(const Vec4& from, const Vec4& to);

    Vec4 Evaluate(float t) const;
    const std::vector<GradientKey>& Keys() const { return _keys; }

private:
    std::vector<GradientKey> _keys;
};

}  // namespace engine
