#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/ClipAsset.h"
#include "engine/core/Curve.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Transform;

// A local pose of one transform as a clip samples it; fields the clip does not animate are absent.
struct LocalPose {
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
};

// Keyframed local position, rotation (Euler degrees, applied z, x, y) and scale of a transform and of named
// children below it. Played by animator states and by timeline animation tracks.
class TransformAnimationClip : public ClipAsset {
public:
    struct Curves3 {
        AnimationCurve x, y, z;
        Vec3 Evaluate(float t) const { return {x.Evaluate(t), y.Evaluate(t), z.Evaluate(t)}; }
    };
    struct Binding {
        std::string path;  // "" is the animated object itself, else a child path "a/b"
        std::optional<Curves3> position;
        std::optional<Curves3> eulerRotation;
        std::optional<Curves3> scale;
    };

    std::string name;
    bool loop = false;
    float length = 0.f;  // 0 or less: the last key's time

    TransformAnimationClip& SetPosition(const std::string& path, AnimationCurve x, AnimationCurve y,
                                        AnimationCurve z);
    TransformAnimationClip& SetEulerRotation(const std::string& path, AnimationCurve x, AnimationCurve y,
                                             AnimationCurve z);
    TransformAnimationClip& SetScale(const std::string& path, AnimationCurve x, AnimationCurve y,
                                     AnimationCurve z);

    const std::vector<Binding>& Bindings() const { return _bindings; }
    float Length() const;
    // Clip-local time to curve time: wrapped when looping, clamped otherwise.
    float WrapTime(float time) const;
    LocalPose Sample(std::size_t binding, float time) const;

private:
    Binding& BindingFor(const std::string& path);
    std::vector<Binding> _bindings;
};

// Sums weighted poses of one transform; where the weights add up to less than 1 the rest pose fills in.
class PoseAccumulator {
public:
    void Add(const LocalPose& pose, float weight);
    bool Empty() const { return _positionWeight <= 0.f && _rotationWeight <= 0.f && _scaleWeight <= 0.f; }
    void ApplyTo(Transform& target, const Vec3& restPosition, const Quat& restRotation,
                 const Vec3& restScale) const;

private:
    Vec3 _position{0.f};
    Vec4 _rotation{0.f};
    Vec3 _scale{0.f};
    float _positionWeight = 0.f;
    float _rotationWeight = 0.f;
    float _scaleWeight = 0.f;
};

// Writes the fields a pose has to the transform's local values.
void ApplyPose(Transform& target, const LocalPose& pose);

}  // namespace engine
