/*
 * Turns three kinds of hit into a timed effect, a tilt of the pivot and a camera shake event; a
 * blast also shakes the pivot's position. Awake records the pivot's rest rotation and position,
 * and both routines return to them, so it has to run before the first hit. Tilt and shake have a
 * handle each and can overlap, since one writes only rotation and the other only position. A new
 * hit stops the running routine of its kind before starting another.
 */
#include "game/battle/VehicleImpactHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/battle/ImpactNotify.h"
#include "game/events/CombatEvents.h"

namespace game::impact {

namespace m = engine::math;

namespace {

// Made with the program: each id outgrows a short string, so a request made per hit (or on the first hit,
// as a local static would be) allocates.
const CameraShakeRequestedEvent kBulletShake("projectile.bullet.impact", 1.f);
const CameraShakeRequestedEvent kRocketShake("projectile.rocket.impact", 1.f);
const CameraShakeRequestedEvent kBlastShake("explosion.heavy", 1.f);

// An unset template means no effect. The lifetime is passed to Destroy as a delay, so nobody has
// to keep track of the spawned object.
void SpawnTimedEffect(const engine::ObjectTemplate& effect, const engine::Vec3& position,
                      const engine::Quat& rotation, float lifetime) {
    if (effect.IsValid()) engine::Destroy(&engine::Spawn(effect, position, rotation), lifetime);
}

// Quadratic ease-out: t = 0.5 gives 1 - 0.25 = 0.75. Clamping makes a last frame that overshoots
// land on exactly 1.
float EaseOut(float t) {
    const float k = 1.f - engine::Clamp01(t);
    return 1.f - k * k;
}

}  // namespace

void VehicleImpactHandler::Awake() {
    _effectiveTiltTransform = tiltPivot.Get() ? tiltPivot.Get() : &transform();
    // Pivot() reads _effectiveTiltTransform, so that has to be set first.
    _baseTiltLocalRotation = Pivot().localRotation();
    _baseLocalPosition = Pivot().localPosition();
}

void VehicleImpactHandler::OnDisable() {
    // Stopped where they are; the tilt handle is kept so that the next hit returns to base first.
    if (_tiltRoutine) StopRoutine(_tiltRoutine);
    // The shake handle can be cleared, unlike the tilt's: ShakeRoutine places the pivot from the
    // stored base, so the next shake needs no return step.
    if (_shakeRoutine) StopRoutine(_shakeRoutine);
    _shakeRoutine = {};
}

// Falls back to the handler's own transform before Awake and after the pivot object is gone.
engine::Transform& VehicleImpactHandler::Pivot() const {
    engine::Transform* pivot = _effectiveTiltTransform.Get();
    return pivot ? *pivot : transform();
}

void VehicleImpactHandler::OnBulletImpact(const engine::Vec3& hitPoint, const engine::Vec3& hitNormal,
                                          const engine::Vec3& hitDirectionFromWeapon, float) {
    SpawnTimedEffect(bulletSparkEffectTemplate, hitPoint,
                     ImpactNotify::RotationFromHitNormal(hitNormal, hitDirectionFromWeapon), 4.f);
    StartTilt(hitDirectionFromWeapon, bulletTiltAngle, bulletTiltDuration);
    CombatEvents::Publish(kBulletShake);
}

void VehicleImpactHandler::OnRocketDirectImpact(const engine::Vec3& hitPoint, const engine::Vec3& hitNormal,
                                                const engine::Vec3& hitDirectionFromWeapon, float) {
    SpawnTimedEffect(rocketDirectEffectTemplate, hitPoint,
                     ImpactNotify::RotationFromHitNormal(hitNormal, hitDirectionFromWeapon), 5.f);
    StartTilt(hitDirectionFromWeapon, rocketDirectTiltAngle, rocketDirectTiltDuration);
    CombatEvents::Publish(kRocketShake);
}

void VehicleImpactHandler::OnRocketBlastImpact(const engine::Vec3& explosionCenter, float, float) {
    const engine::Vec3 pivotPosition = Pivot().position();
    // Points from the blast towards the pivot and serves as both the push direction of the tilt
    // and the normal of the effect.
    const engine::Vec3 dir = m::Normalize(pivotPosition - explosionCenter);
    SpawnTimedEffect(rocketBlastEffectTemplate, pivotPosition + 0.5f * dir,
                     ImpactNotify::RotationFromHitNormal(dir), 5.f);
    StartTilt(dir, blastTiltAngle, blastTiltDuration);
    // Only the positional shake depends on these values and on the handler being enabled; the
    // effect and the camera event happen regardless.
    if (blastShakeAmount > 0.f && blastShakeDuration > 0.f && IsActiveAndEnabled()) {
        if (_shakeRoutine) StopRoutine(_shakeRoutine);
        _shakeRoutine = StartRoutine(ShakeRoutine(blastShakeAmount, blastShakeDuration));
    }
    CombatEvents::Publish(kBlastShake);
}

void VehicleImpactHandler::PrepareRoutineFrames(const std::vector<VehicleImpactHandler*>& handlers) {
    // Holds all the frames until the function returns. Freed one by one, the same frame could be
    // handed out again and the pool would end up with fewer.
    std::vector<engine::Routine> made;
    made.reserve(handlers.size() * 2);
    for (VehicleImpactHandler* handler : handlers) {
        if (!handler) continue;
        made.push_back(handler->TiltRoutine(engine::Quat(1.f, 0.f, 0.f, 0.f), 0.f, false));
        made.push_back(handler->ShakeRoutine(0.f, 0.f));
    }
}

void VehicleImpactHandler::StartTilt(const engine::Vec3& impactDirection, float angle, float duration) {
    if (duration <= 0.f || angle <= 0.f || !IsActiveAndEnabled()) return;
    engine::Transform& pivot = Pivot();
    engine::Vec3 d = m::Normalize(impactDirection);
    // A nearly vertical hit gives no usable heading, so the pivot's forward stands in. For a unit
    // vector the limit means a horizontal part below 0.1, about 6 degrees off vertical.
    if (d.x * d.x + d.z * d.z < 0.01f) d = pivot.forward();
    engine::Vec3 axis = m::Normalize(m::Cross(m::kUp, d));
    // Catches a forward that is itself vertical, whose cross product with up vanishes.
    if (m::SqrMagnitude(axis) < 0.01f) axis = pivot.right();
    if (tiltAxisJitterDegrees > 0.f) {
        const float jitter = engine::Random::Range(-tiltAxisJitterDegrees, tiltAxisJitterDegrees);
        // Turning about up changes the axis's heading but keeps a horizontal axis horizontal.
        axis = m::Normalize(m::Rotate(m::AngleAxis(jitter, m::kUp), axis));
    }
    if (tiltAngleRandomRange > 0.f)
        angle += engine::Random::Range(-tiltAngleRandomRange, tiltAngleRandomRange);
    // The random part can take a small angle below zero, which would tilt the other way: 0.5 with
    // a draw of -0.75 is -0.25, so 0.01 is used.
    const engine::Quat offset = m::AngleAxis(std::max(angle, 0.01f), axis);
    // The handle is set while a tilt runs and also after OnDisable cut one short. In both cases
    // the pivot may be off its base.
    const bool overlapping = static_cast<bool>(_tiltRoutine);
    if (overlapping) StopRoutine(_tiltRoutine);
    _tiltRoutine = {};
    _tiltRoutine = StartRoutine(TiltRoutine(offset, duration, overlapping));
}

// Pulls a rotation that is too far from base back along the arc between them: with a limit of 22,
// one 44 degrees away is slerped by 22 / 44 = 0.5.
engine::Quat VehicleImpactHandler::Clamp(const engine::Quat& rotation) const {
    if (maxTiltAngleDeg <= 0.f) return rotation;
    // A quaternion and its negative are the same rotation, hence the absolute value; the minimum
    // keeps rounding from leaving acos's domain.
    const float dot = std::min(std::fabs(glm::dot(_baseTiltLocalRotation, rotation)), 1.f);
    if (dot > 0.999999f) return rotation;
    const float angle = 2.f * std::acos(dot) * 57.29578f;
    if (angle <= maxTiltAngleDeg || angle < 0.001f) return rotation;
    return m::Slerp(_baseTiltLocalRotation, rotation, maxTiltAngleDeg / angle);
}

// Runs up to three phases: a quick return to base after an interrupted tilt, the eased tilt to the
// clamped target, and the recovery.
engine::Routine VehicleImpactHandler::TiltRoutine(engine::Quat offset, float duration,
                                                  bool returnToBaseFirst) {
    engine::Transform& pivot = Pivot();
    if (returnToBaseFirst) {
        const float quick = tiltOverlapQuickFinishDuration;
        if (quick > 0.f) {
            const engine::Quat from = pivot.localRotation();
            for (float q = 0.f; q < quick;) {
                q += engine::Time::DeltaTime();
                pivot.SetLocalRotation(Clamp(m::Slerp(from, _baseTiltLocalRotation, EaseOut(q / quick))));
                co_await engine::NextFrame();
            }
        }
        // With a quick duration of 0 this is the whole return: the pivot snaps to base.
        pivot.SetLocalRotation(_baseTiltLocalRotation);
    }
    const engine::Quat start = pivot.localRotation();
    const engine::Quat target = Clamp(start * offset);
    for (float elapsed = 0.f; elapsed < duration;) {
        elapsed += engine::Time::DeltaTime();
        pivot.SetLocalRotation(Clamp(m::Slerp(start, target, EaseOut(elapsed / duration))));
        co_await engine::NextFrame();
    }
    const engine::Quat recoverFrom = pivot.localRotation();
    for (float k = 0.f; k < 1.f;) {
        // The speed is a rate, not a duration: at 5 the recovery takes 1 / 5 = 0.2 seconds.
        k += engine::Time::DeltaTime() * tiltRecoverySpeed;
        pivot.SetLocalRotation(Clamp(m::Slerp(recoverFrom, _baseTiltLocalRotation, engine::Clamp01(k))));
        co_await engine::NextFrame();
        if (tiltRecoverySpeed <= 0.f) break;  // would never end otherwise
    }
    pivot.SetLocalRotation(_baseTiltLocalRotation);
    // An empty handle tells StartTilt that the pivot is at base and needs no return phase.
    _tiltRoutine = {};
}

engine::Routine VehicleImpactHandler::ShakeRoutine(float amount, float duration) {
    engine::Transform& pivot = Pivot();
    for (float elapsed = 0.f; elapsed < duration;) {
        elapsed += engine::Time::DeltaTime();
        // The strength falls linearly to 0: with an amount of 0.03, halfway through each axis
        // moves by at most 0.015.
        const float k = 1.f - engine::Clamp01(elapsed / duration);
        // One draw a statement: the order of a call's arguments is the compiler's, and a phone's build must
        // shake the same way as this one (z, y, x is the order GCC drew them in).
        const float z = engine::Random::Range(-1.f, 1.f);
        const float y = engine::Random::Range(-1.f, 1.f);
        const float x = engine::Random::Range(-1.f, 1.f);
        const engine::Vec3 r(x, y, z);
        pivot.SetLocalPosition(_baseLocalPosition + amount * k * r);
        co_await engine::NextFrame();
    }
    pivot.SetLocalPosition(_baseLocalPosition);
    _shakeRoutine = {};
}

}  // namespace game::impact
