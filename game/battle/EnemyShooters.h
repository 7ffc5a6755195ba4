#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/battle/EffectTemplate.h"
#include "game/battle/IEnemyTimelineReceiver.h"
#include "game/battle/SplinePath.h"

namespace engine {
class Animator;
class AssetDatabase;
}  // namespace engine

namespace game {

class AllyUnit;
class Health;
class SoundEvent;
class WeaponConfigBase;

// The enemies' weapon definitions (the weapon classes of the player's, kept apart from the arsenal).
inline constexpr std::string_view kEnemyWeaponKind = "enemy_weapons";
void RegisterEnemyWeaponDefinitions(engine::AssetDatabase& database);

// What the enemy weapons share: the authored shot (definition, fire point, interval, start signal, sound),
// the unit's health, the target rules and the straight shot from the definition's template pool. The weapon
// does nothing until its start signal; only its unit's death (or disabling it) stops it.
class EnemyWeaponBase : public engine::Component, public IEnemyTimelineReceiver {
public:
    engine::Ref<engine::Transform> firePoint;  // the weapon's own node when empty
    std::shared_ptr<const WeaponConfigBase> weaponConfig;
    float fireInterval = 0.5f;  // seconds of game time
    std::string shootSignalKey = "shoot";
    std::shared_ptr<const SoundEvent> fireSound;

    bool IsShootingActive() const { return _shootingActive; }
    double LastFireTime() const { return _lastFireTime; }
    // The object that carries the unit's health, else the weapon's own: the shots' damage source.
    engine::GameObject& GetInstigatorRoot() const;
    // The nearest living ally of the weapon's own node (not its fire point); null when there is none.
    AllyUnit* NearestLivingAlly() const;

protected:
    bool IsUnitDead() const;
    engine::Transform& Origin() const;
    // Steps 1-4 of an attempt: false when the target is gone or the aim point sits on the fire point (then
    // nothing happens at all). The shot comes from the template's pool when the definition has one.
    bool LaunchAt(const AllyUnit* target, engine::Vec3& origin);
    bool HasProjectileSource() const;

    engine::Ref<Health> _health;
    bool _shootingActive = false;
    double _lastFireTime = 0.0;
};

// The simplest weapon: a shot at once on its start signal, then one every `fireInterval`.
class EnemyShooter final : public EnemyWeaponBase {
public:
    // `preferred` when it lives, else the nearest living ally, else null.
    AllyUnit* ResolveTarget(AllyUnit* preferred) const;
    void TryFireAt(AllyUnit* target);

    void OnTimelineSignal(std::string_view signalKey) override;
    void OnTimelineSignalWithAlly(AllyUnit* ally) override;

private:
    void Awake() override;
    void Update() override;
    void StartAndFire(AllyUnit* preferred);
};

// Weapons that aim first: a pending target is turned toward until aligned, then fired at; the next target is
// picked `fireInterval` after the last attempt.
class AimingEnemyShooter : public EnemyWeaponBase {
public:
    EffectTemplateRef muzzleFlashTemplate;  // pooled; back after its lifetime
    float muzzleFlashLifetime = 0.2f;

    AllyUnit* PendingTarget() const { return _pendingTarget.Get(); }
    void TryFireAt(AllyUnit* target);
    // Handler of the unit's death.
    void StopShooting(const engine::Vec3& hitPoint, engine::GameObject* damageSource);

    void OnTimelineSignal(std::string_view signalKey) override;
    void OnTimelineSignalWithAlly(AllyUnit* ally) override;

protected:
    // One turning step toward the aim point; true when aligned.
    virtual bool RotateToward(const engine::Vec3& aimWorldPos) = 0;
    virtual void OnShotFired() {}

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void StartAiming(AllyUnit* preferred);

    engine::Ref<AllyUnit> _pendingTarget;
    bool _subscribed = false;
};

// The tank's cannon: turns its turret at a limited rate, fires when it points at the target.
class TankEnemyShooter final : public AimingEnemyShooter {
public:
    engine::Ref<engine::Transform> turret;  // none: always aligned
    bool yawOnly = true;
    float turretRotationSpeed = 90.f;  // degrees per second; 0 or less: always aligned
    float aimToleranceDeg = 3.f;

    TankEnemyShooter() {
        fireInterval = 1.f;
        muzzleFlashLifetime = 0.3f;
    }
    bool RotateTurretToward(const engine::Vec3& aimWorldPos);

private:
    void Awake() override;
    bool RotateToward(const engine::Vec3& aimWorldPos) override { return RotateTurretToward(aimWorldPos); }
};

// The soldier's rifle: turns the whole body (horizontally) and holds the unit's rotation while shooting.
class SoldierEnemyShooter final : public AimingEnemyShooter, public IEnemyRotationController {
public:
    engine::Ref<engine::Animator> animator;  // found on the object when empty
    std::string shootTriggerName = "Shoot";  // empty: no trigger
    float aimRotationSpeed = 180.f;          // degrees per second; 0 or less: always aligned
    float aimToleranceDeg = 5.f;

    bool IsControllingRotation() const override { return IsShootingActive(); }
    bool RotateTowardTarget(const engine::Vec3& aimWorldPos);

private:
    void Awake() override;
    bool RotateToward(const engine::Vec3& aimWorldPos) override { return RotateTowardTarget(aimWorldPos); }
    void OnShotFired() override;
};

}  // namespace game
