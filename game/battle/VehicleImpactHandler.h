#pragma once
#include <vector>
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectTemplate.h"
#include "game/battle/ImpactReceivers.h"

namespace game::impact {

// A vehicle's look under fire: sparks or blast effects, a brief eased tilt away from the hit that recovers by
// itself, a short shake after a blast, and a camera shake. All in game time.
class VehicleImpactHandler final : public engine::Component,
                                   public IBulletImpactReceiver,
                                   public IRocketDirectImpactReceiver,
                                   public IRocketBlastImpactReceiver {
public:
    engine::Ref<engine::Transform> tiltPivot;  // the handler's own object when empty
    float tiltRecoverySpeed = 5.f;
    float tiltOverlapQuickFinishDuration = 0.08f;
    float maxTiltAngleDeg = 22.f;  // 0 = no limit
    float tiltAngleRandomRange = 0.75f;
    float tiltAxisJitterDegrees = 4.f;
    engine::ObjectTemplate bulletSparkEffectTemplate;
    float bulletTiltAngle = 3.f;
    float bulletTiltDuration = 0.15f;
    engine::ObjectTemplate rocketDirectEffectTemplate;
    float rocketDirectTiltAngle = 8.f;
    float rocketDirectTiltDuration = 0.35f;
    engine::ObjectTemplate rocketBlastEffectTemplate;
    float blastTiltAngle = 5.f;
    float blastTiltDuration = 0.4f;
    float blastShakeAmount = 0.03f;
    float blastShakeDuration = 0.2f;

    void OnBulletImpact(const engine::Vec3& hitPoint, const engine::Vec3& hitNormal,
                        const engine::Vec3& hitDirectionFromWeapon, float damageAmount) override;
    void OnRocketDirectImpact(const engine::Vec3& hitPoint, const engine::Vec3& hitNormal,
                              const engine::Vec3& hitDirectionFromWeapon, float damageAmount) override;
    void OnRocketBlastImpact(const engine::Vec3& explosionCenter, float distanceFromCenter,
                             float damageAmount) override;

    engine::Quat BaseTiltLocalRotation() const { return _baseTiltLocalRotation; }

    // The frames their tilt and shake routines run in, made together and freed at once, never run: the
    // routine frame pool then holds one of each per vehicle before the battle and the first hits on them
    // allocate nothing.
    static void PrepareRoutineFrames(const std::vector<VehicleImpactHandler*>& handlers);

private:
    void Awake() override;
    void OnDisable() override;

    engine::Transform& Pivot() const;
    void StartTilt(const engine::Vec3& impactDirection, float angle, float duration);
    engine::Quat Clamp(const engine::Quat& rotation) const;
    engine::Routine TiltRoutine(engine::Quat offset, float duration, bool returnToBaseFirst);
    engine::Routine ShakeRoutine(float amount, float duration);

    engine::Ref<engine::Transform> _effectiveTiltTransform;
    engine::Quat _baseTiltLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Vec3 _baseLocalPosition{0.f};
    engine::RoutineHandle _tiltRoutine;
    engine::RoutineHandle _shakeRoutine;
};

}  // namespace game::impact
