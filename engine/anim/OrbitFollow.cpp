/*
 * Places an object on an orbit around its target and can turn it to face that target. Each step
 * brings the axis values into range, finds the desired position, moves there at once or damped,
 * and writes the transform.
 */
#include "engine/anim/OrbitFollow.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

// In a wrapping range of -180 to 180, 190 becomes -170. fmod keeps the sign of its first argument,
// so negative remainders are shifted up by one range.
float InputAxis::Validated() const {
    if (!(maximum > minimum)) return minimum;
    if (wrap) {
        const float range = maximum - minimum;
        float v = std::fmod(value - minimum, range);
        if (v < 0.f) v += range;
        return minimum + v;
    }
    return value < minimum ? minimum : (value > maximum ? maximum : value);
}

void OrbitFollow::OnEnable() {
    Animation::Register(this);
    // The first step after enabling jumps to the orbit instead of gliding from the old position.
    _snap = true;
}

void OrbitFollow::OnDisable() { Animation::Unregister(this); }

Vec3 OrbitFollow::DesiredPosition() const {
    const Transform* t = target.Get();
    if (!t) return transform().position();
    float yaw = horizontalAxis.Validated();
    if (bindingMode == BindingMode::LockToTargetWithWorldUp) yaw += t->eulerAngles().y;
    const Quat orbit = math::Euler(verticalAxis.Validated(), yaw, 0.f);
    // The height is added after the rotation, so it stays vertical whatever the orbit's pitch.
    return t->position() + targetOffset + math::Rotate(orbit, Vec3(0.f, 0.f, -radius)) +
           Vec3(0.f, height, 0.f);
}

void OrbitFollow::AnimationStep() {
    const Transform* t = target.Get();
    if (!t) return;
    horizontalAxis.value = horizontalAxis.Validated();
    verticalAxis.value = verticalAxis.Validated();
    const Vec3 desired = DesiredPosition();
    Vec3 position = desired;
    const float dt = Time::DeltaTime();
    if (!_snap && positionDamping > 0.f) {
        // Exponential approach: frame-rate independent, ~99% of the gap closed in `positionDamping` seconds.
        const float k = 1.f - std::exp(-4.6f * dt / positionDamping);
        position = math::Lerp(transform().position(), desired, k);
    }
    _snap = false;
    if (lookAtTarget) {
        const Vec3 dir = t->position() + targetOffset - position;
        // At almost zero distance there is no direction to face, so the rotation is kept.
        if (math::SqrMagnitude(dir) > 1e-8f) {
            transform().SetPositionAndRotation(position, math::LookRotation(dir, math::kUp));
            return;
        }
    }
    transform().SetPosition(position);
}

}  // namespace engine
