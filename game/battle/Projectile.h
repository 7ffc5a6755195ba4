#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/battle/ArcRocketBehavior.h"
#include "game/battle/EffectTemplate.h"
#include "game/battle/IProjectileBehavior.h"
#include "game/events/EventRecords.h"

namespace engine {
class Collider;
struct RaycastHit;
namespace render {
class RendererComponent;
class TrailRenderer;
}  // namespace render
}  // namespace engine

namespace game {

class IDamageable;
class Projectile;
class SoundEvent;
class WeaponConfigBase;

// The straight flight: one ray per frame of the step's length plus the hit radius.
class BulletBehavior final : public IProjectileBehavior {
public:
    BulletBehavior(Projectile& projectile, const engine::Vec3& shootDirection);
    void Update(float deltaTime) override;
    bool TryGetGuidedLaserFrame(engine::Vec3& worldStart, engine::Vec3& aimWorldEnd) const override;

private:
    Projectile& proj;
    engine::Vec3 direction;
};

// Every shot, the player's and the enemies': flies by its behaviour, resolves its hits (direct damage,
// splash, impact reactions, effect, sound, reports) and removes itself, leaving its trails to fade. A shot
// from a pool goes back to it then; OnEnable and OnDisable are its reset points (flight, looks, trails,
// the player's count).
class Projectile final : public engine::Component {
public:
    struct LayerHitEffect {
        std::uint32_t layer = 0;  // a mask of the layers hit
        EffectTemplateRef effectTemplate;
    };

    EffectTemplateRef hitEffectTemplate;
    std::vector<LayerHitEffect> layerHitEffects;
    std::vector<engine::Ref<engine::GameObject>> engineVfxObjects;

    // (damage, wasKill), for each target damaged
    engine::Event<int, bool> OnDealDamage;

    void ApplyWeaponConfig(const WeaponConfigBase* config);
    // For a shot made ahead of the battle: its parts found and the weapon's impact sound looked up now, so
    // its first flight allocates nothing.
    void PrepareFor(const WeaponConfigBase* config);
    // The same for the flight's own buffers: the trails' room for their lifetime and an arc's waypoints.
    void PrepareFlight(int arcBends);
    void ApplyDamageMultiplier(float multiplier);
    void SetImpactSound(const SoundEvent* sound) { _impactSound = sound; }
    void Initialize(const engine::Vec3& shootDirection);
    // Flights other than the straight bullet (bent arcs, guidance) are handed in whole.
    void InitializeWithBehavior(std::unique_ptr<IProjectileBehavior> behavior);
    // A bent rocket flight, kept in place like the straight one.
    void InitializeArc(const engine::Vec3& shootDirection, const RocketArcParams& arcParams,
                       const engine::Vec3& targetWorldPosition);
    // This flight's damage is published as the player's (PlayerDealtDamageEvent). The handler is added once
    // and stays with a pooled instance, but reports only until the next flight starts: an enemy that reuses
    // the shot fires no hit marker.
    void PublishDealtDamage();
    bool PublishesDealtDamage() const { return _reportsPlayerDamage; }
    // Adds that handler now, reporting nothing yet: a pool filled at the load makes it there, not on the
    // player's first shot of an instance mid-battle.
    void PrepareDamageReport();

    void HandleHit(const engine::RaycastHit& hit, bool isRocketHit);
    void RequestResolveHitAtTarget(const engine::Vec3& targetPos, const engine::Vec3& startPos,
                                   const engine::Vec3& impactDirection);
    void DestroyFromHealthDepleted(const engine::Vec3& hitPoint);
    bool TryGetGuidedLaserFrame(engine::Vec3& worldStart, engine::Vec3& aimWorldEnd) const;
    void SetEngineVfxActive(bool active);

    void SetDamageInstigator(engine::GameObject* instigator) { _damageInstigator = instigator; }
    engine::GameObject* DamageInstigator() const { return _damageInstigator.Get(); }
    void MarkPlayerOwned() { _isPlayerOwned = true; }

    float Speed() const { return _speed; }
    std::uint32_t HitLayers() const { return _hitLayers; }
    float HitRadius() const { return _hitRadius; }
    int Damage() const { return _damage; }
    bool IsPlayerOwned() const { return _isPlayerOwned; }
    bool SplashEnabled() const { return _splashEnabled; }
    PlayerShotEventId ShotEventId() const { return _shotEventId; }
    bool RemovalStarted() const { return _removed; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    // Reports one damaged target; true when it killed.
    bool ReportDamage(IDamageable& target, int damage);
    bool ApplySplash(const engine::Vec3& center, const engine::Collider* directHit);
    void Remove(const engine::Vec3& finalPosition);
    void CacheParts();
    const SoundEvent* ImpactSoundFor(const WeaponConfigBase* config);

    float _speed = 0.f;
    float _lifetime = 5.f;
    std::uint32_t _hitLayers = 0xFFFFFFFFu;
    float _hitRadius = 0.f;
    int _damage = 0;
    float _impactForce = 0.f;
    bool _splashEnabled = false;
    float _splashRadius = 0.f;
    std::uint32_t _splashDamageLayers = 0xFFFFFFFFu;
    engine::Ref<engine::GameObject> _damageInstigator;
    PlayerShotEventId _shotEventId = PlayerShotEventId::BulletShot;
    const SoundEvent* _impactSound = nullptr;
    // Impact sounds of the weapons that fired this shot, looked up once each: one pooled shot serves every
    // weapon that shares its template, and a lookup allocates.
    struct ImpactSoundOf {
        const WeaponConfigBase* config = nullptr;
        std::shared_ptr<const SoundEvent> sound;
    };
    std::array<ImpactSoundOf, 4> _impactSounds;
    std::uint8_t _nextImpactSound = 0;  // the slot a new weapon takes
    bool _partsCached = false;
    double spawnTime = 0.0;
    bool _isPlayerOwned = false;
    bool _removed = false;
    bool _splashKilled = false;  // scratch of one splash
    std::vector<engine::Ref<engine::render::TrailRenderer>> _cachedTrails;
    std::vector<engine::Ref<engine::render::RendererComponent>> _cachedRenderers;
    engine::Ref<engine::Collider> _cachedRootCollider;
    engine::Ref<engine::render::TrailRenderer> _cachedRootTrail;
    // Ended flights give their object back (to its pool, else destroyed) once the trail has faded.
    double _releaseAtTime = -1.0;
    bool _publishesDealtDamage = false;  // the handler was added
    bool _reportsPlayerDamage = false;   // this flight is the player's
    bool _rootColliderHidden = false;
    std::vector<engine::Ref<engine::render::RendererComponent>> _hiddenRenderers;  // by the last removal
    // The straight flight lives in place (a shot allocates nothing); others are handed in.
    std::optional<BulletBehavior> _bullet;
    std::optional<ArcRocketBehavior> _arc;  // kept between flights: its waypoints' buffer is reused
    std::unique_ptr<IProjectileBehavior> _ownedBehavior;
    IProjectileBehavior* _behavior = nullptr;
};

// The count of the player's projectiles that exist (the out-of-ammunition condition waits for them).
class PlayerProjectileRegistry {
public:
    static void Register(Projectile* projectile);
    static void NotifyDestroyed();
    static int ActiveCount() { return _activeCount; }
    static void ResetStatics() { _activeCount = 0; }

private:
    static inline int _activeCount = 0;
};

// A projectile that can be shot down (it carries a Health): an effect and a sound, then its removal.
class ProjectileDeathHandler final : public engine::Component {
public:
    EffectTemplateRef deathEffectTemplate;
    const SoundEvent* interceptSound = nullptr;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleDeath(const engine::Vec3& hitPoint, engine::GameObject* damageSource);

    engine::Ref<class Health> _health;
    engine::Ref<Projectile> _projectile;
    bool _subscribed = false;
};

}  // namespace game
