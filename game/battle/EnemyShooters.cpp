/*
 * Turns timeline signals into repeated shots at allies. A signal switches a shooter on, and its
 * Update then keeps it firing at intervals of game time while its unit lives. EnemyShooter fires
 * at once, whereas the aiming shooters hold a pending target, turn toward it over several frames
 * and fire when the turn is done. Both kinds end in LaunchAt, which takes a projectile from its
 * template's pool and sends it off. Each Awake must find _health first, since the death checks and
 * the damage's instigator rest on it.
 */
#include "game/battle/EnemyShooters.h"

#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/time/Time.h"
#include "game/audio/GameAudio.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/EffectPool.h"
#include "game/battle/EnemyTurnStep.h"
#include "game/battle/Health.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "game/weapons/WeaponConfigBase.h"

namespace m = engine::math;

namespace game {

namespace {

bool Living(const AllyUnit* ally) { return ally && ally->IsAlive(); }

}  // namespace

void RegisterEnemyWeaponDefinitions(engine::AssetDatabase& database) {
    const std::string kind(kEnemyWeaponKind);
    database.RegisterType<BulletWeaponConfig>(kind, "BulletWeaponConfig", &BulletWeaponConfig::Parse);
    database.RegisterType<RocketWeaponConfig>(kind, "RocketWeaponConfig", &RocketWeaponConfig::Parse);
}

// Health may sit on a parent, as it does for a tank's shooter, so damage is credited to the object
// that holds it rather than to the weapon's own.
engine::GameObject& EnemyWeaponBase::GetInstigatorRoot() const {
    if (const Health* health = _health.Get()) return health->gameObject();
    return gameObject();
}

AllyUnit* EnemyWeaponBase::NearestLivingAlly() const {
    AllyUnit* nearest = AllyRegistry::GetNearestAlive(transform().position());
    return Living(nearest) ? nearest : nullptr;
}

// A weapon with no Health counts as alive and keeps firing.
bool EnemyWeaponBase::IsUnitDead() const {
    const Health* health = _health.Get();
    return health && health->IsDestroyed();
}

engine::Transform& EnemyWeaponBase::Origin() const {
    engine::Transform* point = firePoint.Get();
    return point ? *point : transform();
}

bool EnemyWeaponBase::HasProjectileSource() const {
    return weaponConfig && TemplateLibrary::Find(weaponConfig->projectileTemplate) != nullptr;
}

// False means no shot took place, and the caller then skips its sound and flash. `origin` is
// written only once the target is known to be living.
bool EnemyWeaponBase::LaunchAt(const AllyUnit* target, engine::Vec3& origin) {
    if (!Living(target)) return false;
    origin = Origin().position();
    const engine::Vec3 direction = m::Normalize(target->AimPosition() - origin);
    // A unit direction has a squared length of 1, so this stops only a target practically at the
    // muzzle, which gives no direction to fly in.
    if (m::SqrMagnitude(direction) < 0.01f) return false;
    engine::ObjectPool* pool =
        weaponConfig ? TemplateLibrary::PoolOf(weaponConfig->projectileTemplate) : nullptr;
    // Without a pool nothing flies, yet the shot counts as fired: an aiming shooter still flashes
    // and sounds. EnemyShooter has already turned back at HasProjectileSource.
    if (!pool) return true;
    // A pooled shot goes back to its pool where its flight ends.
    engine::GameObject& shot = pool->Acquire(origin, m::LookRotation(direction, m::kUp));
    if (Projectile* projectile = shot.GetComponent<Projectile>()) {
        projectile->ApplyWeaponConfig(weaponConfig.get());
        projectile->SetDamageInstigator(&GetInstigatorRoot());
        // Comes last, so that the config and the instigator are in place when the projectile gets
        // its direction.
        projectile->Initialize(direction);
    }
    return true;
}

// ---- EnemyShooter

void EnemyShooter::Awake() { _health = GetComponent<Health>(); }

AllyUnit* EnemyShooter::ResolveTarget(AllyUnit* preferred) const {
    return Living(preferred) ? preferred : NearestLivingAlly();
}

void EnemyShooter::TryFireAt(AllyUnit* target) {
    if (!Living(target) || !HasProjectileSource()) return;
    engine::Vec3 origin;
    if (!LaunchAt(target, origin)) return;
    if (fireSound) GameAudio::PlayAtPosition(fireSound.get(), origin);
}

void EnemyShooter::StartAndFire(AllyUnit* preferred) {
    _shootingActive = true;
    if (AllyUnit* target = ResolveTarget(preferred)) {
        TryFireAt(target);
        // Stamped even if TryFireAt launched nothing. With no target it stays as it was, leaving
        // Update free to fire once the interval is out.
        _lastFireTime = engine::Time::GameTime();
    }
}

void EnemyShooter::OnTimelineSignal(std::string_view signalKey) {
    if (signalKey != shootSignalKey || IsUnitDead()) return;
    StartAndFire(nullptr);
}

// Takes no signal key, so it starts the fire whatever shootSignalKey holds.
void EnemyShooter::OnTimelineSignalWithAlly(AllyUnit* ally) {
    if (IsUnitDead()) return;
    StartAndFire(ally);
}

void EnemyShooter::Update() {
    if (!_shootingActive || IsUnitDead()) return;
    const double now = engine::Time::GameTime();
    if (now - _lastFireTime < fireInterval) return;
    // With no living ally the interval stays run out: the next shot comes as soon as one is found.
    if (AllyUnit* target = ResolveTarget(nullptr)) {
        TryFireAt(target);
        // Counts from this frame, so lateness is not made up: with an interval of 2, a shot due at
        // 12.0 but fired at 12.03 puts the next at 14.03 or later.
        _lastFireTime = now;
    }
}

// ---- AimingEnemyShooter

void AimingEnemyShooter::OnEnable() {
    // The flag keeps the handler from being added twice, and OnDisable clears it even if Health is
    // gone by then.
    if (Health* health = _health.Get(); health && !_subscribed) {
        health->OnDeath.Add({this, &AimingEnemyShooter::StopShooting});
        _subscribed = true;
    }
}

void AimingEnemyShooter::OnDisable() {
    if (!_subscribed) return;
    if (Health* health = _health.Get()) health->OnDeath.Remove({this, &AimingEnemyShooter::StopShooting});
    _subscribed = false;
}

void AimingEnemyShooter::StopShooting(const engine::Vec3&, engine::GameObject*) {
    _pendingTarget = nullptr;
    _shootingActive = false;
}

// Only picks the target; Update does the turning and firing. A new signal replaces a target still
// being turned to, but finding no one leaves the pending one in place.
void AimingEnemyShooter::StartAiming(AllyUnit* preferred) {
    _shootingActive = true;
    AllyUnit* target = Living(preferred) ? preferred : NearestLivingAlly();
    if (target) _pendingTarget = target;
}

void AimingEnemyShooter::OnTimelineSignal(std::string_view signalKey) {
    if (signalKey != shootSignalKey || IsUnitDead()) return;
    StartAiming(nullptr);
}

void AimingEnemyShooter::OnTimelineSignalWithAlly(AllyUnit* ally) {
    if (IsUnitDead()) return;
    StartAiming(ally);
}

void AimingEnemyShooter::TryFireAt(AllyUnit* target) {
    engine::Vec3 origin;
    if (!LaunchAt(target, origin)) return;
    if (muzzleFlashTemplate) {
        const engine::Transform& point = Origin();
        EffectPool::Spawn(muzzleFlashTemplate, point.position(), point.rotation(), muzzleFlashLifetime);
    }
    OnShotFired();
    if (fireSound) GameAudio::PlayAtPosition(fireSound.get(), origin);
}

void AimingEnemyShooter::Update() {
    if (!_shootingActive || IsUnitDead()) return;
    if (AllyUnit* pending = _pendingTarget.Get()) {
        if (!pending->IsAlive()) {
            // The dead target is dropped without a shot, and _lastFireTime stays, so a later frame
            // may pick another as soon as the interval allows.
            _pendingTarget = nullptr;
            return;
        }
        if (!RotateToward(pending->AimPosition())) return;
        TryFireAt(pending);
        // The interval runs from the shot and the turn comes on top: an interval of 2 s and a turn
        // of 0.5 s put shots about 2.5 s apart.
        _lastFireTime = engine::Time::GameTime();
        _pendingTarget = nullptr;
        return;
    }
    if (engine::Time::GameTime() - _lastFireTime >= fireInterval) {
        if (AllyUnit* next = NearestLivingAlly()) _pendingTarget = next;
    }
}

// ---- TankEnemyShooter

void TankEnemyShooter::Awake() { _health = GetComponentInParent<Health>(); }

bool TankEnemyShooter::RotateTurretToward(const engine::Vec3& aimWorldPos) {
    engine::Transform* node = turret.Get();
    // With no turret the aim counts as reached, so the tank fires without turning.
    if (!node) return true;
    return TurnStepToward(*node, aimWorldPos, yawOnly ? TurnPlane::Horizontal : TurnPlane::Full,
                          turretRotationSpeed, aimToleranceDeg, engine::Time::DeltaTime());
}

// ---- SoldierEnemyShooter

void SoldierEnemyShooter::Awake() {
    _health = GetComponent<Health>();
    // An animator assigned beforehand wins over the one on this object.
    if (!animator.Get()) animator = GetComponent<engine::Animator>();
}

bool SoldierEnemyShooter::RotateTowardTarget(const engine::Vec3& aimWorldPos) {
    // Turns in the horizontal plane only, so a target above or below does not tilt the soldier.
    return TurnStepToward(transform(), aimWorldPos, TurnPlane::Horizontal, aimRotationSpeed, aimToleranceDeg,
                          engine::Time::DeltaTime());
}

void SoldierEnemyShooter::OnShotFired() {
    if (engine::Animator* a = animator.Get(); a && !shootTriggerName.empty()) a->SetTrigger(shootTriggerName);
}

}  // namespace game
