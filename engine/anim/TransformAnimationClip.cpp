/*
 * Builds keyframed clips, samples them into poses and blends weighted poses onto a transform. The
 * setters fill one binding per path; Sample then reads a binding by its index and returns only the
 * channels that have curves. Sample uses the time it is given, so looping or clamping needs a
 * WrapTime call first. A pose is written directly by ApplyPose, or several go through
 * PoseAccumulator::Add before ApplyTo normalises the sums.
 */
#include "engine/anim/TransformAnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/math/WorldMath.h"
#include "engine/scene/Transform.h"

namespace engine {

// Creates an empty binding the first time a path is seen, so setters called with the same path
// fill one entry. The reference points into a vector and must not be kept, because adding another
// path can move the elements.
TransformAnimationClip::Binding& TransformAnimationClip::BindingFor(const std::string& path) {
    for (Binding& b : _bindings)
        if (b.path == path) return b;
    _bindings.push_back(Binding{path, {}, {}, {}});
    return _bindings.back();
}

TransformAnimationClip& TransformAnimationClip::SetPosition(const std::string& path, AnimationCurve x,
                                                            AnimationCurve y, AnimationCurve z) {
    BindingFor(path).position = Curves3{std::move(x), std::move(y), std::move(z)};
    return *this;
}

TransformAnimationClip& TransformAnimationClip::SetEulerRotation(const std::string& path, AnimationCurve x,
                                                                 AnimationCurve y, AnimationCurve z) {
    BindingFor(path).eulerRotation = Curves3{std::move(x), std::move(y), std::move(z)};
    return *this;
}

TransformAnimationClip& TransformAnimationClip::SetScale(const std::string& path, AnimationCurve x,
                                                         AnimationCurve y, AnimationCurve z) {
    BindingFor(path).scale = Curves3{std::move(x), std::move(y), std::move(z)};
    return *this;
}

// Without a positive explicit length, every curve is scanned on each call: last keys at 2 and 3
// give 3, no keys give 0. Only the final key of a curve is read, which relies on keys being in
// time order.
float TransformAnimationClip::Length() const {
    if (length > 0.f) return length;
    float last = 0.f;
    auto scan = [&last](const std::optional<Curves3>& c) {
        if (!c) return;
        for (const AnimationCurve* curve : {&c->x, &c->y, &c->z})
            if (!curve->Keys().empty()) last = std::max(last, curve->Keys().back().time);
    };
    for (const Binding& b : _bindings) {
        scan(b.position);
        scan(b.eulerRotation);
        scan(b.scale);
    }
    return last;
}

float TransformAnimationClip::WrapTime(float time) const {
    const float len = Length();
    // A clip without duration maps to 0; fmod with a zero length would give NaN.
    if (len <= 0.f) return 0.f;
    if (!loop) return std::clamp(time, 0.f, len);
    // fmod keeps the sign of its input: with length 2, time -0.5 stays -0.5 and becomes 1.5 below,
    // while time 2 becomes 0.
    float t = std::fmod(time, len);
    if (t < 0.f) t += len;
    return t;
}

LocalPose TransformAnimationClip::Sample(std::size_t binding, float time) const {
    LocalPose pose;
    if (binding >= _bindings.size()) return pose;
    const Binding& b = _bindings[binding];
    if (b.position) pose.position = b.position->Evaluate(time);
    if (b.eulerRotation) pose.rotation = math::Euler(b.eulerRotation->Evaluate(time));
    if (b.scale) pose.scale = b.scale->Evaluate(time);
    return pose;
}

// Each channel keeps its own weight sum, since a pose may lack some channels and must not dilute
// them.
void PoseAccumulator::Add(const LocalPose& pose, float weight) {
    if (weight <= 0.f) return;
    if (pose.position) {
        _position += *pose.position * weight;
        _positionWeight += weight;
    }
    if (pose.rotation) {
        Vec4 q(pose.rotation->x, pose.rotation->y, pose.rotation->z, pose.rotation->w);
        // q and -q are one rotation; keep the sum in one hemisphere so opposite signs don't cancel.
        if (_rotationWeight > 0.f && glm::dot(q, _rotation) < 0.f) q = -q;
        _rotation += q * weight;
        _rotationWeight += weight;
    }
    if (pose.scale) {
        _scale += *pose.scale * weight;
        _scaleWeight += weight;
    }
}

void PoseAccumulator::ApplyTo(Transform& target, const Vec3& restPosition, const Quat& restRotation,
                              const Vec3& restScale) const {
    // A weight of 0.25 on position 20 with rest 10 gives (5 + 7.5) / 1 = 12.5. Above a total of 1
    // the rest drops out and the division yields a weighted average.
    if (_positionWeight > 0.f) {
        const float fill = std::max(0.f, 1.f - _positionWeight);
        target.SetLocalPosition((_position + restPosition * fill) / std::max(_positionWeight, 1.f));
    }
    if (_rotationWeight > 0.f) {
        Vec4 sum = _rotation;
        const float fill = std::max(0.f, 1.f - _rotationWeight);
        if (fill > 0.f) {
            Vec4 rest(restRotation.x, restRotation.y, restRotation.z, restRotation.w);
            if (glm::dot(rest, sum) < 0.f) rest = -rest;
            sum += rest * fill;
        }
        // Opposing rotations can cancel to almost zero length; there is then no direction to
        // normalise, and the target keeps its current rotation.
        const float len = glm::length(sum);
        if (len > 1e-6f) {
            sum /= len;
            target.SetLocalRotation(Quat(sum.w, sum.x, sum.y, sum.z));
        }
    }
    if (_scaleWeight > 0.f) {
        const float fill = std::max(0.f, 1.f - _scaleWeight);
        target.SetLocalScale((_scale + restScale * fill) / std::max(_scaleWeight, 1.f));
    }
}

void ApplyPose(Transform& target, const LocalPose& pose) {
    if (pose.position) target.SetLocalPosition(*pose.position);
    if (pose.rotation) target.SetLocalRotation(*pose.rotation);
    if (pose.scale) target.SetLocalScale(*pose.scale);
}

}  // namespace engine
