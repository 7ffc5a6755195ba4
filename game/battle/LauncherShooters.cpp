/*
 * Runs two kinds of enemy rocket launcher, one that swings a turret and fires from alternating
 * sides, and one that unfolds in stages before it fires. A timeline signal makes the shared base
 * active and leaves it a pending target. Each launcher's Update picks that target up, copies its
 * aim position once for the whole salvo, and fires through the base's Launch, which takes a pooled
 * projectile and sends it off straight or along an arc. After a salvo the launcher waits out its
 * interval and looks for the nearest living ally itself. The unit's death event calls
 * StopShooting, which clears the salvo and restores the rest pose.
 */
#include "game/battle/LauncherShooters.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/time/Time.h"
#include "game/audio/GameAudio.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/ArcRocketBehavior.h"
#include "game/battle/EffectPool.h"
#include "game/battle/EnemyTurnStep.h"
#include "game/battle/Health.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/weapons/WeaponConfigBase.h"

namespace m = engine::math;

namespace game {

namespace {

bool Living(const AllyUnit* ally) { return ally && ally->IsAlive(); }

// Leaves `forward` untouched when it returns false, so callers can preload it with their own
// fallback.
bool UsableForward(const engine::Transform* node, engine::Vec3& forward) {
    if (!node) return false;
    const engine::Vec3 f = node->forward();
    if (m::SqrMagnitude(f) <= 0.001f) return false;
    forward = m::Normalize(f);
    return true;
}

// One step of a local rotation toward `goal`, at most `degreesPerSecond` of game time; true when within
// `toleranceDeg`. A non-positive speed jumps.
bool TurnLocalToward(engine::Transform& node, const engine::Quat& goal, float degreesPerSecond,
                     float toleranceDeg) {
    if (degreesPerSecond <= 0.f) {
        node.SetLocalRotation(goal);
        return true;
    }
    // The step scales with the frame time: at 90 degrees per second, a 0.02 s frame turns by at
    // most 1.8 degrees.
    const engine::Quat turned =
        m::RotateTowards(node.localRotation(), goal, degreesPerSecond * engine::Time::DeltaTime());
    node.SetLocalRotation(turned);
    return m::Angle(turned, goal) <= toleranceDeg;
}

}  // namespace

// ---- LauncherShooterBase

void LauncherShooterBase::Awake() { _health = GetComponentInParent<Health>(); }

// The flag keeps the handler registered at most once, however often the component is enabled. If
// the health component is already gone when unsubscribing, just the flag is cleared.
void LauncherShooterBase::Subscribe(bool on) {
    Health* health = _health.Get();
    if (on && health && !_subscribed) {
        health->OnDeath.Add({this, &LauncherShooterBase::StopShooting});
        _subscribed = true;
    } else if (!on && _subscribed) {
        if (health) health->OnDeath.Remove({this, &LauncherShooterBase::StopShooting});
        _subscribed = false;
    }
}

void LauncherShooterBase::OnEnable() { Subscribe(true); }
void LauncherShooterBase::OnDisable() { Subscribe(false); }

// Kills are credited to the object that carries the unit's health, not to the launcher mounted
// somewhere below it.
engine::GameObject& LauncherShooterBase::GetInstigatorRoot() const {
    if (const Health* health = _health.Get()) return health->gameObject();
    return gameObject();
}

// A launcher without a health component above it never counts as dead.
bool LauncherShooterBase::IsUnitDead() const {
    const Health* health = _health.Get();
    return health && health->IsDestroyed();
}

AllyUnit* LauncherShooterBase::NearestLivingAlly() const {
    AllyUnit* nearest = AllyRegistry::GetNearestAlive(transform().position());
    return Living(nearest) ? nearest : nullptr;
}

// A plain signal names no ally, so the null makes the call below choose the nearest living one.
void LauncherShooterBase::OnTimelineSignal(std::string_view signalKey) {
    if (signalKey != shootSignalKey) return;
    OnTimelineSignalWithAlly(nullptr);
}

void LauncherShooterBase::OnTimelineSignalWithAlly(AllyUnit* ally) {
    if (IsUnitDead()) return;
    // Set even when no living ally is found, so that Update can go on looking for one by itself.
    // In that case an earlier pending target also stays in place.
    _shootingActive = true;
    if (AllyUnit* target = Living(ally) ? ally : NearestLivingAlly()) _pendingTarget = target;
}

// False means that nothing left the pool, for want of a config or a pool. A null arcTarget selects
// straight flight, and the arc numbers are then ignored.
bool LauncherShooterBase::Launch(const engine::Vec3& origin, const engine::Vec3& facing,
                                 const engine::Vec3& flightDirection, const engine::Vec3* arcTarget,
                                 int bendCount, float bendAngle, float segmentDuration, float randomness,
                                 float upwardHeight) {
    const WeaponConfigBase* config = rocketWeaponConfig.get();
    engine::ObjectPool* pool = config ? TemplateLibrary::PoolOf(config->projectileTemplate) : nullptr;
    if (!pool) return false;
    // A pooled shot goes back to its pool where its flight ends, whether or not its launcher still stands.
    engine::GameObject& shot = pool->Acquire(origin, m::LookRotation(facing, m::kUp));
    Projectile* projectile = shot.GetComponent<Projectile>();
    // The pooled object has already been taken out, so this still counts as launched.
    if (!projectile) return true;
    projectile->ApplyWeaponConfig(config);
    projectile->SetDamageInstigator(&GetInstigatorRoot());
    if (!arcTarget) {
        projectile->Initialize(flightDirection);
        return true;
    }
    const RocketArcParams arc{bendCount, bendAngle, segmentDuration, randomness, upwardHeight};
    projectile->InitializeArc(flightDirection, arc, *arcTarget);
    return true;
}

// ---- AARocketEnemyShooter

void AARocketEnemyShooter::Awake() {
    LauncherShooterBase::Awake();
    // The holders' starting rotations are the rest pose; raising is measured from them, so they
    // must be read before Update first turns a holder.
    if (engine::Transform* left = leftRocketHolder.Get())
        _leftRocketHolderInitialLocalRotation = left->localRotation();
    if (engine::Transform* right = rightRocketHolder.Get())
        _rightRocketHolderInitialLocalRotation = right->localRotation();
}

engine::Transform& AARocketEnemyShooter::TurretOrSelf() const {
    engine::Transform* node = turret.Get();
    return node ? *node : transform();
}

// Works in three steps chosen by the salvo count and the raised flag: turn the turret to a pending
// target, raise the holders, then fire. Each step takes at least one update of its own.
void AARocketEnemyShooter::Update() {
    if (!_shootingActive || IsUnitDead()) {
        RotateRocketHoldersToRest();
        return;
    }
    const double now = engine::Time::GameTime();
    if (_salvoRocketsLeft <= 0) {
        RotateRocketHoldersToRest();
        if (AllyUnit* pending = _pendingTarget.Get()) {
            // A target that died while the turret was turning is dropped; a new search starts once
            // the interval since the last salvo has passed.
            if (!pending->IsAlive()) {
                _pendingTarget = nullptr;
            } else if (RotateTurretYawToward(pending->AimPosition())) {
                // Cleared before the salvo starts, so a signal arriving during the salvo can leave
                // a new target for the next one.
                _pendingTarget = nullptr;
                StartSalvo(pending);
            }
        } else if (now - _lastSalvoEndTime >= salvoInterval) {
            // This just marks the target; the turret starts turning on the next update.
            if (AllyUnit* next = NearestLivingAlly()) _pendingTarget = next;
        }
        return;
    }
    if (!_rocketHoldersRaisedForSalvo) {
        _rocketHoldersRaisedForSalvo = PrepareRocketHoldersForSalvo();
        return;
    }
    if (now >= _nextRocketTime) {
        // Must run before the count drops, because FireSingleRocket recognises the last rocket by
        // a count of exactly 1.
        FireSingleRocket();
        --_salvoRocketsLeft;
        _fireFromLeft = !_fireFromLeft;
        // Counted from the actual shot, so a long frame delays the following rockets instead of
        // releasing several at once.
        _nextRocketTime = now + delayBetweenRockets;
    }
}

void AARocketEnemyShooter::StartSalvo(AllyUnit* target) {
    if (!Living(target)) return;
    // The aim point is frozen here: the rockets of this salvo go to where the target stood, even
    // if it moves or dies while the holders rise.
    _salvoTargetPosition = target->AimPosition();
    _salvoRocketsLeft = std::clamp(rocketCount, 1, kMaxRockets);
    // The first rocket is due at once, but it still waits until both holders are up.
    _nextRocketTime = engine::Time::GameTime();
    _fireFromLeft = true;
    _rocketHoldersRaisedForSalvo = false;
    if (salvoStartSound) GameAudio::PlayAtPosition(salvoStartSound.get(), TurretOrSelf().position());
}

// With both launch points present the shots alternate, starting on the left; with one missing, the
// other serves every shot.
engine::Transform* AARocketEnemyShooter::LaunchPointOrNone() const {
    engine::Transform* left = leftLaunchPoint.Get();
    engine::Transform* right = rightLaunchPoint.Get();
    if (!left) return right;
    if (!right) return left;
    return _fireFromLeft ? left : right;
}

engine::Transform& AARocketEnemyShooter::GetLaunchPoint() const {
    engine::Transform* point = LaunchPointOrNone();
    return point ? *point : transform();
}

// Prefers the launch point's own forward, then the given fallback, then the turret's forward,
// always returned at unit length.
engine::Vec3 AARocketEnemyShooter::GetLaunchDirection(const engine::Transform* launchPoint,
                                                      const engine::Vec3& fallback) const {
    engine::Vec3 forward;
    if (UsableForward(launchPoint, forward)) return forward;
    if (m::SqrMagnitude(fallback) > 0.001f) return m::Normalize(fallback);
    return m::Normalize(TurretOrSelf().forward());
}

void AARocketEnemyShooter::FireSingleRocket() {
    engine::Transform* point = LaunchPointOrNone();
    const engine::Vec3 origin = point ? point->position() : transform().position();
    engine::Vec3 target;
    // The saved salvo position comes first, then the nearest living ally, and last a point 100
    // units ahead of the turret, so there is something to fire at in each case.
    if (_salvoTargetPosition) {
        target = *_salvoTargetPosition;
    } else if (AllyUnit* nearest = NearestLivingAlly()) {
        target = nearest->AimPosition();
    } else {
        target = origin + 100.f * TurretOrSelf().forward();
    }
    engine::Vec3 aim = target - origin;
    // A target within 0.1 of the muzzle gives no usable direction, so the turret's forward
    // replaces it.
    aim = m::SqrMagnitude(aim) < 0.01f ? m::Normalize(TurretOrSelf().forward()) : m::Normalize(aim);
    const engine::Vec3 launch = GetLaunchDirection(point, aim);
    // An arcing rocket leaves along the launch point and is given the target to bend toward; a
    // straight one ignores the launch point's tilt and heads directly for the target.
    if (useArcTrajectory) {
        Launch(origin, launch, launch, &target, arcBendCount, arcBendAngle, 0.4f, arcRandomness,
               arcInitialUpwardHeight);
    } else {
        Launch(origin, aim, aim, nullptr, 0, 0.f, 0.f, 0.f, 0.f);
    }
    if (muzzleFlashTemplate && point)
        EffectPool::Spawn(muzzleFlashTemplate, point->position(), point->rotation(), muzzleFlashLifetime);
    if (rocketLaunchSound) GameAudio::PlayAtPosition(rocketLaunchSound.get(), origin);
    // Last rocket of the salvo: the interval is timed from here. The caller then lowers the count
    // to 0, and the next update begins to lower the holders.
    if (_salvoRocketsLeft == 1) {
        _salvoTargetPosition.reset();
        _lastSalvoEndTime = engine::Time::GameTime();
        _rocketHoldersRaisedForSalvo = false;
    }
}

// A missing holder counts as already in place, so a launcher with one holder or none can still
// fire.
bool AARocketEnemyShooter::RotateRocketHolderToLocalRotation(engine::Transform* holder,
                                                             const engine::Quat& targetLocalRotation) {
    if (!holder) return true;
    return TurnLocalToward(*holder, targetLocalRotation, rocketHolderRotationSpeed, aimToleranceDeg);
}

bool AARocketEnemyShooter::PrepareRocketHoldersForSalvo() {
    // Multiplied on the right, the tilt turns each holder about its own local X axis, on top of
    // its rest rotation.
    const engine::Quat tilt = m::AngleAxis(rocketHolderRaiseAngle, engine::Vec3(1.f, 0.f, 0.f));
    const bool left = RotateRocketHolderToLocalRotation(leftRocketHolder.Get(),
                                                        _leftRocketHolderInitialLocalRotation * tilt);
    const bool right = RotateRocketHolderToLocalRotation(rightRocketHolder.Get(),
                                                         _rightRocketHolderInitialLocalRotation * tilt);
    // Both calls are made before the results are combined; joining them directly with && would
    // hold the right holder still until the left one had finished.
    return left && right;
}

void AARocketEnemyShooter::RotateRocketHoldersToRest() {
    RotateRocketHolderToLocalRotation(leftRocketHolder.Get(), _leftRocketHolderInitialLocalRotation);
    RotateRocketHolderToLocalRotation(rightRocketHolder.Get(), _rightRocketHolderInitialLocalRotation);
}

void AARocketEnemyShooter::SnapRocketHoldersToRest() {
    if (engine::Transform* left = leftRocketHolder.Get())
        left->SetLocalRotation(_leftRocketHolderInitialLocalRotation);
    if (engine::Transform* right = rightRocketHolder.Get())
        right->SetLocalRotation(_rightRocketHolderInitialLocalRotation);
}

// Without a turret there is nothing to turn, so the aim counts as reached and the salvo can start.
bool AARocketEnemyShooter::RotateTurretYawToward(const engine::Vec3& aimWorldPos) {
    engine::Transform* node = turret.Get();
    if (!node) return true;
    return TurnStepToward(*node, aimWorldPos, TurnPlane::Horizontal, turretRotationSpeed, aimToleranceDeg,
                          engine::Time::DeltaTime());
}

void AARocketEnemyShooter::StopShooting(const engine::Vec3&, engine::GameObject*) {
    _shootingActive = false;
    _pendingTarget = nullptr;
    _salvoRocketsLeft = 0;
    _salvoTargetPosition.reset();
    _rocketHoldersRaisedForSalvo = false;
    // Snapped rather than turned, because the component is disabled next and its updates would no
    // longer finish a gradual turn.
    SnapRocketHoldersToRest();
    SetEnabled(false);
}

// ---- BallisticMissileEnemyShooter

using Phase = BallisticMissileEnemyShooter::LaunchAnimPhase;

void BallisticMissileEnemyShooter::Awake() {
    LauncherShooterBase::Awake();
    // These local poses are the folded state that every slide and barrel goal is measured from, so
    // they must be read before the first salvo moves a part.
    if (engine::Transform* b = barrel.Get()) _barrelInitialLocalRotation = b->localRotation();
    if (engine::Transform* s = slidingPart.Get()) _slideInitialLocalPosition = s->localPosition();
    if (engine::Transform* s = slidingPartWithBarrel.Get())
        _slideWithBarrelInitialLocalPosition = s->localPosition();
}

void BallisticMissileEnemyShooter::OnEnable() {
    LauncherShooterBase::OnEnable();
    // Stopped on enabling as well as disabling, so boost particles run only inside a window opened
    // by a launch.
    StopLaunchBoostParticles();
}

void BallisticMissileEnemyShooter::OnDisable() {
    LauncherShooterBase::OnDisable();
    StopLaunchBoostParticles();
}

engine::Quat BallisticMissileEnemyShooter::RaisedBarrel() const {
    return _barrelInitialLocalRotation * m::AngleAxis(barrelRaiseAngle, engine::Vec3(1.f, 0.f, 0.f));
}

// Steps one phase per update. Deploying goes parallel slide, barrel, slide; after firing and an
// optional pause the parts return in the reverse order. Phases of missing parts are skipped, so a
// launcher with no moving parts goes straight to firing.
void BallisticMissileEnemyShooter::Update() {
    // Placed before the early return so that a running boost window still closes when shooting is
    // no longer active.
    TickLaunchBoostParticlesOff();
    if (!_shootingActive || IsUnitDead()) return;
    const double now = engine::Time::GameTime();
    switch (_launchPhase) {
        case Phase::SlidingParallelPartOut:
            if (AdvanceBarrelParallelSlideTowardExtended()) {
                _launchPhase = barrel.Get()        ? Phase::RaisingBarrel
                               : slidingPart.Get() ? Phase::SlidingOut
                                                   : Phase::Firing;
            }
            return;
        case Phase::RaisingBarrel:
            if (RotateBarrelTowardLocal(RaisedBarrel()))
                _launchPhase = slidingPart.Get() ? Phase::SlidingOut : Phase::Firing;
            return;
        case Phase::SlidingOut:
            if (AdvanceSlideTowardExtended()) _launchPhase = Phase::Firing;
            return;
        case Phase::Firing:
            // With three missiles and a delay of 0.5, shots leave at 0, 0.5 and 1.0 seconds, each
            // at the first update that reaches its time. The last one falls through to the check
            // below and ends the phase in the same update.
            if (_salvoLeft > 0 && now >= _nextMissileTime) {
                FireSingleMissile();
                --_salvoLeft;
                _nextMissileTime = now + delayBetweenMissiles;
            }
            if (_salvoLeft <= 0) {
                if (postFirePause <= 0.f) {
                    BeginPostSalvoRetract();
                } else {
                    _launchPhase = Phase::PostFireDelay;
                    _postFireWaitEndTime = now + postFirePause;
                }
            }
            return;
        case Phase::PostFireDelay:
            if (now >= _postFireWaitEndTime) BeginPostSalvoRetract();
            return;
        case Phase::RetractingSlide:
            if (AdvanceSlideTowardRest()) {
                // The barrel is lowered only after the slide is fully in.
                if (barrel.Get()) {
                    _launchPhase = Phase::LoweringBarrel;
                } else {
                    FinishRetract();
                }
            }
            return;
        case Phase::LoweringBarrel:
            if (RotateBarrelTowardLocal(_barrelInitialLocalRotation)) FinishRetract();
            return;
        case Phase::SlidingParallelPartIn:
            if (AdvanceBarrelParallelSlideTowardRest()) {
                _launchPhase = Phase::Idle;
                _lastSalvoEndTime = now;
            }
            return;
        case Phase::Idle:
        default:
            break;
    }
    // Idle, or a phase value outside the machine: waits for the next target.
    if (AllyUnit* pending = _pendingTarget.Get()) {
        // A signal received during a salvo waits until the launcher is idle again. The target is
        // cleared either way, so a dead one is not tried twice.
        _pendingTarget = nullptr;
        if (pending->IsAlive()) StartSalvo(pending);
        return;
    }
    if (_launchPhase == Phase::Idle && now - _lastSalvoEndTime >= salvoInterval) {
        if (AllyUnit* next = NearestLivingAlly()) _pendingTarget = next;
    }
}

// After the slide and the barrel: the parallel part goes in last when there is one.
void BallisticMissileEnemyShooter::FinishRetract() {
    if (slidingPartWithBarrel.Get()) {
        _launchPhase = Phase::SlidingParallelPartIn;
        return;
    }
    // The interval starts when the last part is home, so a long retraction does not eat into the
    // wait between salvos.
    _launchPhase = Phase::Idle;
    _lastSalvoEndTime = engine::Time::GameTime();
}

void BallisticMissileEnemyShooter::StartSalvo(AllyUnit* target) {
    if (!Living(target)) return;
    // One aim position serves the whole salvo, so the missiles do not follow a target that moves
    // while the launcher unfolds.
    _salvoTargetPosition = target->AimPosition();
    _salvoLeft = std::clamp(missileCount, 1, kMaxMissiles);
    // Already in the past by the time deployment ends, which lets the first missile go on the
    // first firing update.
    _nextMissileTime = engine::Time::GameTime();
    if (deployStartSound) {
        const engine::Transform* point = launchPoint.Get();
        GameAudio::PlayAtPosition(deployStartSound.get(), point ? point->position() : transform().position());
    }
    _launchPhase = slidingPartWithBarrel.Get() ? Phase::SlidingParallelPartOut
                   : barrel.Get()              ? Phase::RaisingBarrel
                   : slidingPart.Get()         ? Phase::SlidingOut
                                               : Phase::Firing;
}

void BallisticMissileEnemyShooter::BeginPostSalvoRetract() {
    // From here the old target is no longer needed; the next salvo sets its own.
    _salvoTargetPosition.reset();
    if (slidingPart.Get()) {
        _launchPhase = Phase::RetractingSlide;
    } else if (barrel.Get()) {
        _launchPhase = Phase::LoweringBarrel;
    } else {
        FinishRetract();
    }
}

// Falls back to the launcher's own forward when the launch point is missing or has no usable
// direction.
engine::Vec3 BallisticMissileEnemyShooter::ResolveForward() const {
    engine::Vec3 forward;
    if (UsableForward(launchPoint.Get(), forward)) return forward;
    return m::Normalize(transform().forward());
}

void BallisticMissileEnemyShooter::FireSingleMissile() {
    engine::Transform* point = launchPoint.Get();
    const engine::Vec3 origin = point ? point->position() : transform().position();
    engine::Vec3 target;
    if (_salvoTargetPosition) {
        target = *_salvoTargetPosition;
    } else if (AllyUnit* nearest = NearestLivingAlly()) {
        target = nearest->AimPosition();
    } else {
        // With no saved position and no living ally, the missile aims 200 units straight ahead.
        target = origin + 200.f * ResolveForward();
    }
    engine::Vec3 direction = target - origin;
    direction = m::SqrMagnitude(direction) < 0.01f ? ResolveForward() : m::Normalize(direction);
    UsableForward(point, direction);  // the launch point's forward, when it has one, sets the direction
    // The arc flight gets the target separately, so a missile can leave along a raised barrel and
    // still bend toward it.
    Launch(origin, direction, direction, &target, arcBendCount, arcBendAngle, arcSegmentDuration,
           arcRandomness, arcInitialUpwardHeight);
    if (muzzleFlashTemplate && point)
        EffectPool::Spawn(muzzleFlashTemplate, point->position(), point->rotation(), muzzleFlashLifetime);
    if (missileLaunchSound) GameAudio::PlayAtPosition(missileLaunchSound.get(), origin);
    BeginLaunchBoostParticlesWindow();
}

void BallisticMissileEnemyShooter::BeginLaunchBoostParticlesWindow() {
    if (launchBoostParticlesDuration <= 0.f || launchBoostParticles.empty()) return;
    // A later launch extends the window and cannot shorten it: with a duration of 2, launches at
    // 10 and 11 keep the boost on until 13.
    _launchBoostParticlesUntil =
        std::max(_launchBoostParticlesUntil, engine::Time::GameTime() + launchBoostParticlesDuration);
    for (const engine::Ref<engine::ParticleSystem>& ref : launchBoostParticles) {
        engine::ParticleSystem* system = ref.Get();
        if (!system) continue;
        // Stopping the boost also switches emission off, so it has to be switched on again before
        // playing.
        system->emission.enabled = true;
        if (!system->isPlaying()) system->Play();
    }
}

void BallisticMissileEnemyShooter::TickLaunchBoostParticlesOff() {
    // Zero marks that no window is open, which keeps idle updates from stopping the systems again
    // and again.
    if (_launchBoostParticlesUntil > 0.0 && engine::Time::GameTime() >= _launchBoostParticlesUntil)
        StopLaunchBoostParticles();
}

void BallisticMissileEnemyShooter::StopLaunchBoostParticles() {
    _launchBoostParticlesUntil = 0.0;
    for (const engine::Ref<engine::ParticleSystem>& ref : launchBoostParticles) {
        engine::ParticleSystem* system = ref.Get();
        if (!system) continue;
        system->Stop(true, engine::ParticleStopBehavior::StopEmitting);
        system->emission.enabled = false;
    }
}

void BallisticMissileEnemyShooter::MarkSalvoFullyComplete() { _lastSalvoEndTime = engine::Time::GameTime(); }

// Moves just the local Z and leaves X and Y alone. From 0 toward 1 at speed 2, a 0.1 s frame
// advances by 0.2; a last step longer than the distance left lands exactly on the goal. It may
// report done slightly early, within the tolerance. A missing part counts as arrived, and a speed
// of 0 or less jumps.
bool BallisticMissileEnemyShooter::MoveSlide(engine::Transform* part, float goalZ, float speed) {
    if (!part) return true;
    engine::Vec3 local = part->localPosition();
    if (speed <= 0.f) {
        local.z = goalZ;
        part->SetLocalPosition(local);
        return true;
    }
    const float step = speed * engine::Time::DeltaTime();
    const float delta = goalZ - local.z;
    local.z = std::fabs(delta) <= step ? goalZ : local.z + (delta > 0.f ? step : -step);
    part->SetLocalPosition(local);
    return std::fabs(local.z - goalZ) <= slidePositionTolerance;
}

bool BallisticMissileEnemyShooter::AdvanceBarrelParallelSlideTowardExtended() {
    const float rest = _slideWithBarrelInitialLocalPosition.z;
    // The extension is an offset from the rest position, so a negative value slides the part the
    // other way.
    return MoveSlide(slidingPartWithBarrel.Get(), rest + slideWithBarrelOutLocalZ, slideWithBarrelSpeed);
}

bool BallisticMissileEnemyShooter::AdvanceBarrelParallelSlideTowardRest() {
    const float rest = _slideWithBarrelInitialLocalPosition.z;
    return MoveSlide(slidingPartWithBarrel.Get(), rest, slideWithBarrelSpeed);
}

bool BallisticMissileEnemyShooter::AdvanceSlideTowardExtended() {
    const float rest = _slideInitialLocalPosition.z;
    return MoveSlide(slidingPart.Get(), rest + slideOutLocalZ, slideSpeed);
}

bool BallisticMissileEnemyShooter::AdvanceSlideTowardRest() {
    const float rest = _slideInitialLocalPosition.z;
    return MoveSlide(slidingPart.Get(), rest, slideSpeed);
}

// A missing barrel reports success, so the phase machine cannot get stuck waiting for it.
bool BallisticMissileEnemyShooter::RotateBarrelTowardLocal(const engine::Quat& targetLocalRotation) {
    engine::Transform* node = barrel.Get();
    if (!node) return true;
    return TurnLocalToward(*node, targetLocalRotation, barrelElevationSpeed, aimToleranceDeg);
}

// Sets the parts directly, without the timed steps, for a death in the middle of deployment.
void BallisticMissileEnemyShooter::SnapToRestPose() {
    if (engine::Transform* b = barrel.Get()) b->SetLocalRotation(_barrelInitialLocalRotation);
    if (engine::Transform* s = slidingPart.Get()) s->SetLocalPosition(_slideInitialLocalPosition);
    if (engine::Transform* s = slidingPartWithBarrel.Get())
        s->SetLocalPosition(_slideWithBarrelInitialLocalPosition);
}

void BallisticMissileEnemyShooter::StopShooting(const engine::Vec3&, engine::GameObject*) {
    _shootingActive = false;
    _pendingTarget = nullptr;
    _salvoLeft = 0;
    _salvoTargetPosition.reset();
    // Back to idle whatever the phase was, matching the folded pose set next. The component stays
    // enabled, but Update returns early while shooting is inactive.
    _launchPhase = Phase::Idle;
    SnapToRestPose();
    StopLaunchBoostParticles();
}

}  // namespace game
