#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/battle/EffectTemplate.h"
#include "game/battle/IEnemyTimelineReceiver.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class AllyUnit;
class Health;
class SoundEvent;
class WeaponConfigBase;

// What the two launchers share with the aiming shooters: the start signals, the unit's health (found on the
// object or its parents), the death subscription, the target rules and the instigator rule.
class LauncherShooterBase : public engine::Component, public IEnemyTimelineReceiver {
public:
    std::string shootSignalKey = "shoot";
    std::shared_ptr<const WeaponConfigBase> rocketWeaponConfig;
    EffectTemplateRef muzzleFlashTemplate;  // pooled; back after its lifetime

    void OnTimelineSignal(std::string_view signalKey) override;
    void OnTimelineSignalWithAlly(AllyUnit* ally) override;
    // Handler of the unit's death.
    virtual void StopShooting(const engine::Vec3& hitPoint, engine::GameObject* damageSource) = 0;

    bool IsShootingActive() const { return _shootingActive; }
    AllyUnit* PendingTarget() const { return _pendingTarget.Get(); }
    double LastSalvoEndTime() const { return _lastSalvoEndTime; }
    engine::GameObject& GetInstigatorRoot() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsUnitDead() const;
    AllyUnit* NearestLivingAlly() const;
    // One shot from the definition's template pool; false when there is no template to make it from.
    bool Launch(const engine::Vec3& origin, const engine::Vec3& facing, const engine::Vec3& flightDirection,
                const engine::Vec3* arcTarget, int bendCount, float bendAngle, float segmentDuration,
                float randomness, float upwardHeight);

    engine::Ref<Health> _health;
    engine::Ref<AllyUnit> _pendingTarget;
    bool _shootingActive = false;
    double _lastSalvoEndTime = 0.0;

private:
    void Subscribe(bool on);
    bool _subscribed = false;
};

// An air-defence vehicle: turns its turret to the nearest ally, raises both rocket holders and fires a
// salvo, left and right in turn, at the point where that ally stood when the salvo began.
class AARocketEnemyShooter final : public LauncherShooterBase {
public:
    engine::Ref<engine::Transform> turret;
    float turretRotationSpeed = 90.f;  // degrees per second; 0 or less: always aligned
    engine::Ref<engine::Transform> leftRocketHolder, rightRocketHolder;
    float rocketHolderRotationSpeed = 90.f;  // 0 or less: holders jump to their pose
    float rocketHolderRaiseAngle = -18.f;    // about each holder's own x axis
    float aimToleranceDeg = 3.f;
    bool useArcTrajectory = true;
    int arcBendCount = 3;
    float arcBendAngle = 12.f;
    float arcRandomness = 0.6f;
    float arcInitialUpwardHeight = 8.f;
    int rocketCount = 12;  // used clamped to 1 .. 32
    engine::Ref<engine::Transform> leftLaunchPoint, rightLaunchPoint;
    float delayBetweenRockets = 0.08f;
    float salvoInterval = 4.f;
    float muzzleFlashLifetime = 0.2f;
    std::shared_ptr<const SoundEvent> salvoStartSound;
    std::shared_ptr<const SoundEvent> rocketLaunchSound;

    static constexpr int kMaxRockets = 32;

    void StopShooting(const engine::Vec3& hitPoint, engine::GameObject* damageSource) override;
    void StartSalvo(AllyUnit* target);
    void FireSingleRocket();
    bool PrepareRocketHoldersForSalvo();
    void RotateRocketHoldersToRest();
    void SnapRocketHoldersToRest();
    bool RotateRocketHolderToLocalRotation(engine::Transform* holder,
                                           const engine::Quat& targetLocalRotation);
    bool RotateTurretYawToward(const engine::Vec3& aimWorldPos);
    bool RotateTurretToward(const engine::Vec3& aimWorldPos) { return RotateTurretYawToward(aimWorldPos); }
    engine::Transform& GetLaunchPoint() const;
    engine::Vec3 GetLaunchDirection(const engine::Transform* launchPoint, const engine::Vec3& fallback) const;

    int SalvoRocketsLeft() const { return _salvoRocketsLeft; }
    bool HoldersRaised() const { return _rocketHoldersRaisedForSalvo; }
    const std::optional<engine::Vec3>& SalvoTargetPosition() const { return _salvoTargetPosition; }

private:
    void Awake() override;
    void Update() override;
    engine::Transform* LaunchPointOrNone() const;
    engine::Transform& TurretOrSelf() const;

    int _salvoRocketsLeft = 0;
    double _nextRocketTime = 0.0;
    bool _fireFromLeft = true;
    std::optional<engine::Vec3> _salvoTargetPosition;
    bool _rocketHoldersRaisedForSalvo = false;
    engine::Quat _leftRocketHolderInitialLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Quat _rightRocketHolderInitialLocalRotation{1.f, 0.f, 0.f, 0.f};
};

// A missile-launcher vehicle: slides out the part carrying the barrel, raises the barrel, slides out the
// second part, fires its missiles on high arcs at where the chosen ally stood, pauses and retracts in
// reverse. It never turns: its launch point's forward is the launch direction.
class BallisticMissileEnemyShooter final : public LauncherShooterBase {
public:
    enum class LaunchAnimPhase : int {
        Idle = 0,
        SlidingParallelPartOut = 1,
        RaisingBarrel = 2,
        SlidingOut = 3,
        Firing = 4,
        PostFireDelay = 5,
        RetractingSlide = 6,
        LoweringBarrel = 7,
        SlidingParallelPartIn = 8,
    };

    int arcBendCount = 1;
    float arcBendAngle = 12.f;
    float arcRandomness = 0.f;
    float arcInitialUpwardHeight = 35.f;
    float arcSegmentDuration = 0.55f;
    engine::Ref<engine::Transform> barrel;
    float barrelRaiseAngle = -22.f;     // about the barrel's own x axis
    float barrelElevationSpeed = 50.f;  // degrees per second; 0 or less: jumps
    float aimToleranceDeg = 3.f;
    engine::Ref<engine::Transform> slidingPartWithBarrel;
    float slideWithBarrelOutLocalZ = 0.25f;
    float slideWithBarrelSpeed = 1.2f;  // units per second; 0 or less: jumps
    engine::Ref<engine::Transform> slidingPart;
    float slideOutLocalZ = 0.6f;
    float slideSpeed = 1.2f;
    float slidePositionTolerance = 0.002f;
    engine::Ref<engine::Transform> launchPoint;
    int missileCount = 1;  // used clamped to 1 .. 16
    float delayBetweenMissiles = 0.6f;
    float salvoInterval = 12.f;
    float postFirePause = 1.5f;
    float muzzleFlashLifetime = 0.35f;
    std::shared_ptr<const SoundEvent> deployStartSound;
    std::shared_ptr<const SoundEvent> missileLaunchSound;
    std::vector<engine::Ref<engine::ParticleSystem>> launchBoostParticles;
    float launchBoostParticlesDuration = 2.5f;

    static constexpr int kMaxMissiles = 16;

    void StopShooting(const engine::Vec3& hitPoint, engine::GameObject* damageSource) override;
    void StartSalvo(AllyUnit* target);
    void FireSingleMissile();
    void BeginPostSalvoRetract();
    void SnapToRestPose();
    engine::Vec3 ResolveForward() const;
    void BeginLaunchBoostParticlesWindow();
    void TickLaunchBoostParticlesOff();
    void StopLaunchBoostParticles();
    void MarkSalvoFullyComplete();

    bool AdvanceBarrelParallelSlideTowardExtended();
    bool AdvanceBarrelParallelSlideTowardRest();
    bool AdvanceSlideTowardExtended();
    bool AdvanceSlideTowardRest();
    bool RotateBarrelTowardLocal(const engine::Quat& targetLocalRotation);

    LaunchAnimPhase Phase() const { return _launchPhase; }
    int SalvoLeft() const { return _salvoLeft; }
    double LaunchBoostParticlesUntil() const { return _launchBoostParticlesUntil; }
    const std::optional<engine::Vec3>& SalvoTargetPosition() const { return _salvoTargetPosition; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    bool MoveSlide(engine::Transform* part, float goalZ, float speed);
    engine::Quat RaisedBarrel() const;
    void FinishRetract();

    int _salvoLeft = 0;
    double _nextMissileTime = 0.0;
    double _postFireWaitEndTime = 0.0;
    std::optional<engine::Vec3> _salvoTargetPosition;
    engine::Quat _barrelInitialLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Vec3 _slideInitialLocalPosition{0.f};
    engine::Vec3 _slideWithBarrelInitialLocalPosition{0.f};
    double _launchBoostParticlesUntil = 0.0;
    LaunchAnimPhase _launchPhase = LaunchAnimPhase::Idle;
};

}  // namespace game
