#pragma once
#include <vector>

namespace engine {

// A key of an animation curve: time, value and the tangents on either side.
struct CurveKey {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
};

// A Hermite curve through its keys; before the first key it holds the first value, after the last the last.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);

    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);  // 3t^2 - 2t^3 between two keys
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value);

    float Evaluate(float time) const;
    const std::vector<CurveKey>& Keys() const { return _keys; }
    void AddKey(CurveKey key);

private:
    std::vector<CurveKey> _keys;
};

}  // namespace engine
