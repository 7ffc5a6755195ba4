/*
 * Flies a shot from launch to impact and keeps the instance fit for reuse by a pool. A weapon
 * config sets its numbers, one of the Initialize methods picks the behaviour, and Update runs that
 * behaviour until it reports a contact or the lifetime ends. Contacts deal damage, publish events
 * and finish in Remove, which may keep the hidden object alive while its trail fades. The flag
 * `_removed` guards that stretch, and OnEnable undoes it for the next flight, so initialization
 * must come after enabling.
 */
#include "game/battle/Projectile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Mathf.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/time/Time.h"
#include "game/audio/GameAudio.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/EffectPool.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/ImpactNotify.h"
#include "game/battle/SplashDamageHelper.h"
#include "game/battle/TestTarget.h"
#include "game/events/CombatEvents.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

namespace m = engine::math;

namespace {

int Mask(std::uint32_t layers) { return static_cast<int>(layers); }

// How long a hit, impact or death effect lives before the pool takes it back.
constexpr float kEffectLifetime = 5.f;

// Made with the program: a record's name would cost an allocation per hit, or on the first hit as a local
// static.
const CameraShakeRequestedEvent kRocketShake("projectile.rocket.impact", 1.f);
const CameraShakeRequestedEvent kBulletShake("projectile.bullet.impact", 1.f);

// Yields null for an empty name, a database without sounds or a failed load; the shot is then
// silent and carries on.
std::shared_ptr<const SoundEvent> FindSound(const std::string& name) {
    if (name.empty()) return nullptr;
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    if (!db.HasKind("sounds")) return nullptr;
    auto loaded = db.Load<SoundEvent>("sounds", name);
    return loaded.Ok() ? loaded.Value() : nullptr;
}

}  // namespace

void Projectile::Awake() { CacheParts(); }

// Runs once per instance, from Awake or from PrepareFor, whichever comes first. The lists hold
// refs rather than plain pointers because Remove detaches child trails and has them destroyed, so
// each use checks for null.
void Projectile::CacheParts() {
    if (_partsCached) return;
    _partsCached = true;
    _cachedTrails.clear();
    for (auto* trail : GetComponentsInChildren<engine::render::TrailRenderer>(true))
        _cachedTrails.emplace_back(trail);
    _cachedRenderers.clear();
    for (auto* r : GetComponentsInChildren<engine::render::RendererComponent>(true))
        _cachedRenderers.emplace_back(r);
    _hiddenRenderers.reserve(_cachedRenderers.size());  // a removal hides them all, mid-battle
    _cachedRootCollider = GetComponent<engine::Collider>();
    _cachedRootTrail = GetComponent<engine::render::TrailRenderer>();
}

// Overwrites the damage, so ApplyDamageMultiplier has to come after it. Negative speed, radius or
// damage becomes 0 and the lifetime is at least 0.01 seconds. A null config leaves the previous
// values in place.
void Projectile::ApplyWeaponConfig(const WeaponConfigBase* config) {
    if (!config) return;
    _speed = std::max(0.f, config->projectileSpeed);
    _lifetime = std::max(0.01f, config->projectileLifetime);
    _hitLayers = config->hitLayers;
    _hitRadius = std::max(0.f, config->hitRadius);
    _damage = std::max(0, config->damage);
    _impactForce = config->physicsImpactForce;
    _splashRadius = config->splashRadius;
    _splashEnabled = config->enableSplash && config->splashRadius > 0.f;
    _splashDamageLayers = config->splashDamageLayers;
    _impactSound = ImpactSoundFor(config);
    // The guided type is tested first, so a config that answers to both rocket types counts as
    // guided.
    if (dynamic_cast<const GuidedRocketWeaponConfig*>(config)) {
        _shotEventId = PlayerShotEventId::GuidedRocketShot;
    } else if (dynamic_cast<const RocketWeaponConfig*>(config)) {
        _shotEventId = PlayerShotEventId::RocketShot;
    } else {
        _shotEventId = PlayerShotEventId::BulletShot;
    }
}

const SoundEvent* Projectile::ImpactSoundFor(const WeaponConfigBase* config) {
    // A pooled shot fires the same weapons again and again: each one's sound is looked up once.
    for (const ImpactSoundOf& k : _impactSounds)
        if (k.config == config) return k.sound.get();
    // The slots are refilled in turn, so a new config displaces the oldest entry. A null sound is
    // stored too, which spares repeating a failed lookup. The slot shares ownership of the sound
    // behind the returned plain pointer, so that pointer should not be relied on once the slot is
    // refilled.
    ImpactSoundOf& slot = _impactSounds[_nextImpactSound];
    _nextImpactSound = static_cast<std::uint8_t>((_nextImpactSound + 1) % _impactSounds.size());
    slot.config = config;
    slot.sound = FindSound(config->impactSound);
    return slot.sound.get();
}

// Does the child search and the sound lookup ahead of time, so that a later ApplyWeaponConfig with
// the same config finds the sound already stored.
void Projectile::PrepareFor(const WeaponConfigBase* config) {
    CacheParts();
    if (config) (void)ImpactSoundFor(config);
}

// Builds the arc behaviour in advance. OnEnable leaves it standing, unlike the other two, so
// InitializeArc only has to relaunch it.
void Projectile::PrepareFlight(int arcBends) {
    for (engine::render::TrailRenderer* trail :
         gameObject().GetComponentsInChildren<engine::render::TrailRenderer>(true))
        trail->ReserveForLifetime();
    if (!_arc) _arc.emplace(*this, arcBends);
}

// Works on the current damage, so calls compound: 20 with 1.5 becomes 30, and a second call makes
// it 45. A multiplier of zero or less is ignored rather than removing the damage.
void Projectile::ApplyDamageMultiplier(float multiplier) {
    if (multiplier <= 0.f) return;
    if (engine::Approximately(1.f, multiplier)) return;
    // The cap is the largest float below 2^31; the next one up would no longer fit an int when
    // rounded.
    const float product = std::min(static_cast<float>(_damage) * multiplier, 2147483520.f);
    _damage = std::max(0, engine::RoundToInt(product));
}

// The bullet behaviour lives inside the projectile, which saves an allocation per shot, and
// `_behavior` merely points at whichever holder is in use. Resetting the spawn time starts the
// lifetime afresh.
void Projectile::Initialize(const engine::Vec3& shootDirection) {
    spawnTime = engine::Time::GameTime();
    _ownedBehavior.reset();
    _bullet.emplace(*this, shootDirection);
    _behavior = &*_bullet;
}

// Takes ownership of the behaviour. With a null one the projectile stays where it is until its
// lifetime runs out.
void Projectile::InitializeWithBehavior(std::unique_ptr<IProjectileBehavior> behavior) {
    spawnTime = engine::Time::GameTime();
    _bullet.reset();
    _ownedBehavior = std::move(behavior);
    _behavior = _ownedBehavior.get();
}

void Projectile::InitializeArc(const engine::Vec3& shootDirection, const RocketArcParams& arcParams,
                               const engine::Vec3& targetWorldPosition) {
    spawnTime = engine::Time::GameTime();
    _bullet.reset();
    _ownedBehavior.reset();
    if (_arc)
        _arc->Launch(shootDirection, arcParams, targetWorldPosition);
    else
        _arc.emplace(*this, shootDirection, arcParams, targetWorldPosition);
    _behavior = &*_arc;
}

void Projectile::PublishDealtDamage() {
    PrepareDamageReport();
    _reportsPlayerDamage = true;
}

// The subscription lasts as long as the instance, while `_reportsPlayerDamage` lasts one flight.
// Subscribing on each flight instead would publish the same hit twice on the second use, three
// times on the third.
void Projectile::PrepareDamageReport() {
    if (_publishesDealtDamage) return;
    _publishesDealtDamage = true;
    OnDealDamage.Add([this](int damage, bool wasKill) {
        if (_reportsPlayerDamage) CombatEvents::Publish(PlayerDealtDamageEvent(damage, wasKill));
    });
}

void Projectile::OnEnable() {
    // A new flight: nothing of the last one's (a pooled instance) carries over but the authored fields.
    _removed = false;
    // Negative means that no release is pending.
    _releaseAtTime = -1.0;
    _splashKilled = false;
    _reportsPlayerDamage = false;
    _behavior = nullptr;
    _bullet.reset();
    _ownedBehavior.reset();
    _damageInstigator = nullptr;
    spawnTime = engine::Time::GameTime();
    // Only what Remove itself switched off is switched on again, here and for the renderers, so
    // parts authored as disabled stay that way.
    if (_rootColliderHidden) {
        if (engine::Collider* c = _cachedRootCollider.Get()) c->SetEnabled(true);
        _rootColliderHidden = false;
    }
    for (const auto& ref : _hiddenRenderers)
        if (auto* r = ref.Get()) r->SetEnabled(true);
    _hiddenRenderers.clear();
    // A reused trail would otherwise still hold points from where the last flight ended.
    for (const auto& ref : _cachedTrails)
        if (auto* trail = ref.Get()) trail->Clear();
}

void Projectile::OnDisable() {
    // Parked or destroyed: it no longer counts among the player's shots.
    if (_isPlayerOwned) PlayerProjectileRegistry::NotifyDestroyed();
    _isPlayerOwned = false;
}

void Projectile::Update() {
    // The flight is over and only the root trail is fading. The time is cleared before the release
    // so that it happens once.
    if (_removed) {
        if (_releaseAtTime >= 0.0 && engine::Time::GameTime() >= _releaseAtTime) {
            _releaseAtTime = -1.0;
            engine::ObjectPool::ReleaseOrDestroy(gameObject());
        }
        return;
    }
    if (_behavior) _behavior->Update(engine::Time::DeltaTime());
    // The behaviour may have hit something and ended the flight in the call above; the lifetime
    // check must not act on it then.
    if (_removed) return;
    if (engine::Time::GameTime() - spawnTime > static_cast<double>(_lifetime)) Remove(transform().position());
}

// Must be called after the damage is applied, since a kill is read from the health that is left.
// Targets that are not a Health are reported but never count as kills. The amount passed on is the
// damage given by the caller, not the health lost: 50 against a target with 10 left still reports
// 50.
bool Projectile::ReportDamage(IDamageable& target, int damage) {
    const auto* health = dynamic_cast<const Health*>(&target);
    const bool wasKill = health && health->CurrentHealth() <= 0;
    OnDealDamage.Invoke(damage, wasKill);
    if (wasKill) {
        if (const EnemyUnit* enemy = health->GetComponentInParent<EnemyUnit>(true)) {
            // Every enemy type other than infantry is announced as a vehicle.
            const auto type = enemy->Type() == EnemyType::Infantry ? EnemyDestroyedAudioType::Infantry
                                                                   : EnemyDestroyedAudioType::Vehicle;
            CombatEvents::Publish(PlayerEnemyDestroyedEvent(type, _shotEventId));
        }
    }
    return wasKill;
}

bool Projectile::ApplySplash(const engine::Vec3& center, const engine::Collider* directHit) {
    if (_splashRadius <= 0.f) return false;
    _splashKilled = false;
    SplashDamageHelper::ApplySplashDamage(
        center, _splashRadius, Mask(_splashDamageLayers), _damage, directHit, nullptr,
        _damageInstigator.Get(),
        [this](IDamageable& target, int damage) {
            // ReportDamage stands on the left so that it runs for each target; the other way
            // round, the first kill would silence the reports of the rest.
            _splashKilled = ReportDamage(target, damage) || _splashKilled;
        },
        _impactForce);
    return _splashKilled;
}

// The common end of a flight that struck something. The direct hit comes first, then the splash,
// and only when both are known can it be told whether to publish a plain impact. Remove comes last
// because it may move the object or hand it back to the pool.
void Projectile::HandleHit(const engine::RaycastHit& hit, bool isRocketHit) {
    if (_removed) return;
    engine::Collider* collider = hit.collider;
    engine::GameObject* hitObject = collider ? &collider->gameObject() : nullptr;
    const engine::Vec3 forward = transform().forward();

    CombatEvents::Publish(isRocketHit ? kRocketShake : kBulletShake);

    EffectTemplateRef effect;
    if (hitObject) {
        // Turns the layer number into its mask bit: layer 8 gives 256. The masking with 31 keeps
        // the shift within the width of the type. The first entry that has a template and includes
        // this bit wins; the general hit effect covers the rest.
        const std::uint32_t layerBit = 1u << (static_cast<unsigned>(hitObject->layer) & 31u);
        for (const LayerHitEffect& e : layerHitEffects) {
            if (e.effectTemplate && (e.layer & layerBit)) {
                effect = e.effectTemplate;
                break;
            }
        }
    }
    if (!effect) effect = hitEffectTemplate;
    if (effect)
        EffectPool::Spawn(effect, hit.point, impact::ImpactNotify::RotationFromHitNormal(hit.normal, forward),
                          kEffectLifetime);

    bool killed = false;
    if (collider) {
        IDamageable* target = collider->GetComponentInParent<IDamageable>();
        if (target && SplashDamageHelper::CanSplashDamageTarget(target)) {
            const auto* health = dynamic_cast<const Health*>(target);
            // Has to be read before TakeDamage. A target with 10 health hit for 25 was alive here
            // and is at 0 or less afterwards, which is a kill; one destroyed earlier looks the
            // same afterwards but must not be reported again.
            const bool alreadyDead = health && health->IsDestroyed();
            DamageInfo info;
            info.damage = _damage;
            info.hitPoint = hit.point;
            info.hitNormal = hit.normal;
            info.impactDirection = forward;
            info.impactForce = _impactForce;
            info.isExplosion = _splashEnabled;
            info.damageSource = _damageInstigator.Get();
            target->TakeDamage(info);
            if (!alreadyDead && !SplashDamageHelper::ShouldSuppressDamageEvent(target))
                killed = ReportDamage(*target, _damage);
        }
    }
    if (isRocketHit) {
        impact::ImpactNotify::NotifyRocketDirectImpact(hitObject, hit.point, hit.normal, forward,
                                                       static_cast<float>(_damage));
    } else {
        impact::ImpactNotify::NotifyBulletImpact(hitObject, hit.point, hit.normal, forward,
                                                 static_cast<float>(_damage));
    }
    // The splash is on the left of the `||` so that it still goes off when the direct hit has
    // already killed.
    if (_splashEnabled) killed = ApplySplash(hit.point, collider) || killed;
    if (hitObject) {
        if (TestTarget* target = hitObject->GetComponent<TestTarget>()) target->OnHit(hit.point, hit.normal);
    }
    // On a kill, ReportDamage has published the destroyed event if the target belongs to an enemy
    // unit, and the plain impact is left out.
    if (!killed) CombatEvents::Publish(PlayerWeaponImpactEvent(_shotEventId));
    if (_impactSound) GameAudio::PlayAtPosition(_impactSound, hit.point);
    Remove(hit.point);
}

// Settles a shot that has reached its target point without touching a collider on the way. When
// the casts find something it becomes an ordinary rocket hit; otherwise it bursts at the point,
// with splash damage at most and no direct hit.
void Projectile::RequestResolveHitAtTarget(const engine::Vec3& targetPos, const engine::Vec3& startPos,
                                           const engine::Vec3& impactDirection) {
    if (_removed) return;
    const engine::Vec3 dir = m::Normalize(targetPos - startPos);
    // The cast begins 2 units short of the target and runs 3, so it ends 1 beyond. From a start at
    // z = 0 to a target at z = 10 it covers z = 8 to 11. The sphere, twice the hit radius, is
    // tried only when the thin ray misses.
    const engine::Vec3 origin = targetPos - 2.f * dir;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, dir, hit, 3.f, Mask(_hitLayers)) ||
        engine::Physics::SphereCast(origin, 2.f * _hitRadius, dir, hit, 3.f, Mask(_hitLayers))) {
        HandleHit(hit, true);
        return;
    }
    const bool killed = _splashEnabled && ApplySplash(targetPos, nullptr);
    if (hitEffectTemplate)
        EffectPool::Spawn(hitEffectTemplate, targetPos, m::LookRotation(impactDirection, m::kUp),
                          kEffectLifetime);
    if (!killed) CombatEvents::Publish(PlayerWeaponImpactEvent(_shotEventId));
    if (_impactSound) GameAudio::PlayAtPosition(_impactSound, targetPos);
    Remove(targetPos);
}

// A shot brought down this way deals no damage and shows no hit effect of its own;
// ProjectileDeathHandler plays the death effect before calling it.
void Projectile::DestroyFromHealthDepleted(const engine::Vec3& hitPoint) {
    // Only the pointer: this may run inside the behaviour's own update.
    _behavior = nullptr;
    Remove(hitPoint);
}

bool Projectile::TryGetGuidedLaserFrame(engine::Vec3& worldStart, engine::Vec3& aimWorldEnd) const {
    // The laser is on from launch to impact, not while the trail fades.
    if (_behavior && !_removed) return _behavior->TryGetGuidedLaserFrame(worldStart, aimWorldEnd);
    worldStart = aimWorldEnd = engine::Vec3(0.f);
    return false;
}

void Projectile::SetEngineVfxActive(bool active) {
    for (const auto& ref : engineVfxObjects)
        if (engine::GameObject* go = ref.Get(); go && go->activeSelf() != active) go->SetActive(active);
}

void Projectile::Remove(const engine::Vec3& finalPosition) {
    if (_removed) return;
    _removed = true;
    engine::render::TrailRenderer* rootTrail = _cachedRootTrail.Get();
    for (const auto& ref : _cachedTrails) {
        engine::render::TrailRenderer* trail = ref.Get();
        // Trails on the projectile's own object are left out: detaching and destroying their
        // object would take the projectile with it.
        if (!trail || trail == rootTrail || &trail->gameObject() == &gameObject()) continue;
        engine::GameObject& trailObject = trail->gameObject();
        // Detached so that it can fade in place for its own trail time while the projectile is
        // released.
        trailObject.transform().SetParent(nullptr, true);
        trailObject.transform().SetPosition(finalPosition);
        engine::Destroy(&trailObject, trail->time);
    }
    if (!rootTrail) {
        engine::ObjectPool::ReleaseOrDestroy(gameObject());
        return;
    }
    transform().SetPosition(finalPosition);
    if (engine::Collider* c = _cachedRootCollider.Get(); c && c->enabled()) {
        c->SetEnabled(false);
        _rootColliderHidden = true;
    }
    for (const auto& ref : _cachedRenderers) {
        if (auto* r = ref.Get(); r && r != rootTrail && r->enabled()) {
            r->SetEnabled(false);
            _hiddenRenderers.push_back(ref);
        }
    }
    // Measured in game time, the same clock Update compares it with.
    _releaseAtTime = engine::Time::GameTime() + static_cast<double>(std::max(0.f, rootTrail->time));
}

// OnDisable has normally taken the shot off the count already; the ownership flag makes sure it is
// not taken off twice.
void Projectile::OnDestroy() {
    if (_isPlayerOwned) PlayerProjectileRegistry::NotifyDestroyed();
    _isPlayerOwned = false;
}

BulletBehavior::BulletBehavior(Projectile& projectile, const engine::Vec3& shootDirection)
    : proj(projectile), direction(m::Normalize(shootDirection)) {
    // A zero direction has no facing to look along, so the rotation is left as it was.
    if (m::SqrMagnitude(direction) > 0.f) proj.transform().SetRotation(m::LookRotation(direction, m::kUp));
}

void BulletBehavior::Update(float deltaTime) {
    const engine::Vec3 step = direction * proj.Speed() * deltaTime;
    // The ray covers the whole distance of this frame before the move, so a fast bullet cannot
    // jump over a thin collider. At speed 100, a frame of 0.02 s and radius 0.1, the step is 2 and
    // the ray 2.1 long. The radius only lengthens the ray; it does not widen it.
    const float length = m::Magnitude(step) + proj.HitRadius();
    if (m::SqrMagnitude(direction) > 0.f) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(proj.transform().position(), direction, hit, length,
                                     static_cast<int>(proj.HitLayers()))) {
            proj.HandleHit(hit, false);
            // HandleHit has already placed or released the projectile, so the step must not be
            // added.
            return;
        }
    }
    proj.transform().SetPosition(proj.transform().position() + step);
}

bool BulletBehavior::TryGetGuidedLaserFrame(engine::Vec3& worldStart, engine::Vec3& aimWorldEnd) const {
    worldStart = aimWorldEnd = engine::Vec3(0.f);
    return false;
}

// Registering twice counts once. The ownership mark is dropped when the projectile is disabled, so
// a pooled shot has to be registered anew for each flight.
void PlayerProjectileRegistry::Register(Projectile* projectile) {
    if (!projectile || projectile->IsPlayerOwned()) return;
    projectile->MarkPlayerOwned();
    ++_activeCount;
}

// Below zero, the next registered shot would bring the count only to 0, and OutOfAmmoLoseCondition
// would not see it in flight.
void PlayerProjectileRegistry::NotifyDestroyed() { _activeCount = std::max(0, _activeCount - 1); }

void ProjectileDeathHandler::Awake() {
    _health = GetComponent<Health>();
    _projectile = GetComponent<Projectile>();
}

// The flag pairs each subscription with one removal across repeated enabling, so a pooled shot
// does not handle one death several times.
void ProjectileDeathHandler::OnEnable() {
    if (Health* health = _health.Get(); health && !_subscribed) {
        health->OnDeath.Add({this, &ProjectileDeathHandler::HandleDeath});
        _subscribed = true;
    }
}

void ProjectileDeathHandler::OnDisable() {
    if (!_subscribed) return;
    if (Health* health = _health.Get()) health->OnDeath.Remove({this, &ProjectileDeathHandler::HandleDeath});
    _subscribed = false;
}

void ProjectileDeathHandler::HandleDeath(const engine::Vec3& hitPoint, engine::GameObject*) {
    if (deathEffectTemplate) EffectPool::Spawn(deathEffectTemplate, hitPoint, m::Identity(), kEffectLifetime);
    if (interceptSound) GameAudio::PlayAtPosition(interceptSound, hitPoint);
    // The projectile goes through its own removal, which lets trails fade and respects the pool;
    // an object without one is simply destroyed.
    if (Projectile* projectile = _projectile.Get()) {
        projectile->DestroyFromHealthDepleted(hitPoint);
    } else {
        engine::Destroy(&gameObject());
    }
}

}  // namespace game
