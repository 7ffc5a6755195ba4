/*
 * Plays out a unit's death, from the changed look through the blast to its removal. DeathHandler
 * listens to the unit's Health and, on death, hands over to a sequence component on the same
 * object or, without one, runs the standard push and fade. The helicopter, tank and truck
 * sequences are coroutines that share the helpers for materials and fading, and work on a renderer
 * list taken in Awake; the soldier swaps to a ragdoll at once. A timeline signal can also set off
 * the truck, and that path raises a static event which the cargo lose condition counts.
 */
#include "game/battle/DeathSequences.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyId.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/time/Time.h"
#include "game/audio/GameAudio.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/EffectPool.h"
#include "game/battle/EnemyShooters.h"
#include "game/battle/Health.h"
#include "game/battle/PathMovers.h"
#include "game/battle/SplashDamageHelper.h"
#include "game/events/CombatEvents.h"
#include "game/events/EventRecords.h"

namespace game {

namespace {

using engine::Vec3;
using engine::render::Material;
using engine::render::MeshRenderer;
using engine::render::RendererComponent;

const engine::Quat kUnrotated(1.f, 0.f, 0.f, 0.f);

// The blob shadow of a model baked into one mesh is the sub-mesh painted with this material.
constexpr std::string_view kMergedBlobShadowMaterial = "BlobShadow";

// The kind decides what death does to a renderer: a blob shadow can be switched off, a proxy takes
// the shadow-proxy material and the rest are recoloured.
enum class RendererKind { BlobShadow, Proxy, Ordinary };

RendererKind Classify(const RendererComponent& r) {
    const std::string& name = r.gameObject().name;
    if (name == DeathMaterialHelper::BlobShadowName) return RendererKind::BlobShadow;
    if (name.find(DeathMaterialHelper::ProxySuffix) != std::string::npos) return RendererKind::Proxy;
    return RendererKind::Ordinary;
}

bool IsMergedBlobShadow(const MaterialRef& m) { return m && m->name == kMergedBlobShadowMaterial; }

// Every sub-mesh takes `material`, except a merged blob shadow, which is hidden or kept.
void Recolour(RendererComponent& r, const MaterialRef& material, bool hideMergedShadow) {
    for (std::size_t i = 0; i < r.sharedMaterials.size(); ++i) {
        MaterialRef& slot = r.sharedMaterials[i];
        if (!IsMergedBlobShadow(slot)) {
            slot = material;
        } else if (hideMergedShadow) {
            // The slot's material may be shared with units still alive, so a copy is made clear
            // and the original stays as it was.
            MaterialRef hidden = slot->Clone();
            hidden->SetColor(engine::Vec4(0.f));
            slot = std::move(hidden);
        }
    }
}

// Dropping the low 8 bits leaves 24, which a float holds exactly, and dividing by 2^24 - 1 lets
// both ends occur: a draw of all ones gives 16777215 / 16777215, so max.
float Uniform(std::mt19937& rng, float min, float max) {
    return min + (max - min) * static_cast<float>(rng() >> 8) / static_cast<float>((1u << 24) - 1u);
}

// Points drawn in the cube are rejected until one falls inside the sphere, which keeps the spread
// even; about 52 percent pass, so two tries are typical.
Vec3 InsideUnitSphere(std::mt19937& rng) {
    for (;;) {
        const Vec3 p(Uniform(rng, -1.f, 1.f), Uniform(rng, -1.f, 1.f), Uniform(rng, -1.f, 1.f));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
    }
}

float Randomised(std::mt19937& rng, float x, float randomFactor) {
    return x * (1.f + Uniform(rng, -randomFactor, randomFactor));
}

// The points are in the unit's local space. The fires become its children, so they move with it
// and go when it is destroyed; they come from engine::Spawn, not from EffectPool.
void SpawnFireChildren(engine::Component& unit, const EffectTemplateRef& fire,
                       const std::vector<Vec3>& spawnPoints) {
    if (!fire || !fire->build.IsValid()) return;
    engine::Transform& t = unit.transform();
    for (const Vec3& p : spawnPoints) {
        engine::GameObject& go = engine::Spawn(fire->build, t.TransformPoint(p), kUnrotated, &t);
        go.transform().SetLocalPosition(p);
    }
}

// The shake profiles' names, as the camera-shake config spells them.
constexpr const char* kEnemyDeathShake = "enemy.death";
constexpr const char* kHeavyExplosionShake = "explosion.heavy";

void PublishShake(const char* id) { CombatEvents::Publish(CameraShakeRequestedEvent(id, 1.f)); }

}  // namespace

// The refs can outlast the renderers they name: one destroyed later reads as null, so each user
// checks Get() first.
RendererList CollectRenderers(engine::GameObject& root) {
    RendererList out;
    for (RendererComponent* r : root.GetComponentsInChildren<RendererComponent>(true)) out.emplace_back(r);
    return out;
}

// ---- Looks ----

void DeathMaterialHelper::ApplyToProxy(RendererComponent& r) {
    if (!dynamic_cast<MeshRenderer*>(&r)) return;
    if (MaterialRef proxy = GetShadowProxyMaterial()) r.SetSharedMaterial(proxy);
}

// A null material changes nothing at all, not even the shadows. Merged blob shadows are kept here,
// while separate ones are switched off.
void DeathMaterialHelper::ApplySingleMaterial(const RendererList& renderers, const MaterialRef& material) {
    if (!material) return;
    for (const auto& ref : renderers) {
        RendererComponent* r = ref.Get();
        if (!r) continue;
        switch (Classify(*r)) {
            case RendererKind::BlobShadow:
                if (dynamic_cast<MeshRenderer*>(r)) r->SetEnabled(false);
                break;
            case RendererKind::Proxy:
                ApplyToProxy(*r);
                break;
            case RendererKind::Ordinary:
                Recolour(*r, material, false);
                break;
        }
    }
}

// A null blackMaterial leaves the ordinary renderers alone, merged shadows included, while
// separate shadows and proxies still change. With a material given, disableBlobShadow governs both
// the separate shadow and the merged one.
void DeathMaterialHelper::ApplyBurnedLook(const RendererList& renderers, const MaterialRef& blackMaterial,
                                          bool disableBlobShadow) {
    for (const auto& ref : renderers) {
        RendererComponent* r = ref.Get();
        if (!r) continue;
        switch (Classify(*r)) {
            case RendererKind::BlobShadow:
                if (disableBlobShadow && dynamic_cast<MeshRenderer*>(r)) r->SetEnabled(false);
                break;
            case RendererKind::Proxy:
                ApplyToProxy(*r);
                break;
            case RendererKind::Ordinary:
                if (blackMaterial) Recolour(*r, blackMaterial, disableBlobShadow);
                break;
        }
    }
}

void DeathMaterialHelper::DisableBlobShadow(const RendererList& renderers) {
    for (const auto& ref : renderers) {
        RendererComponent* r = ref.Get();
        if (r && Classify(*r) == RendererKind::BlobShadow && dynamic_cast<MeshRenderer*>(r))
            r->SetEnabled(false);
    }
}

// Made on first need and shared by the proxies. A shader that is not found leaves the cache empty,
// so the caller gets null, the proxy keeps its material and the next call looks again.
MaterialRef DeathMaterialHelper::GetShadowProxyMaterial() {
    if (!_shadowProxyMaterial) {
        if (auto shader = engine::render::Shader::Find(ShadowCasterShaderName))
            _shadowProxyMaterial = std::make_shared<Material>(shader, "ShadowProxy");
    }
    return _shadowProxyMaterial;
}

void DeathMaterialHelper::ResetStatics() { _shadowProxyMaterial.reset(); }

// ---- Fade ----

namespace {

const engine::render::PropertyId& OpacityId() {
    static const engine::render::PropertyId id("_Opacity");
    return id;
}
const engine::render::PropertyId& BaseColorId() {
    static const engine::render::PropertyId id("_BaseColor");
    return id;
}

// Blob shadows fade through the alpha of their base colour and everything else through its
// opacity; a material lacking the property it needs is left alone.
void SetMaterialAlpha(Material& m, bool blobShadow, float alpha) {
    // A prefix match, so a copy whose name gained an ending still counts as a shadow.
    if (blobShadow || m.name.find(kMergedBlobShadowMaterial) == 0) {
        if (!m.HasProperty(BaseColorId())) return;
        engine::Vec4 c = m.GetColor(BaseColorId());
        c.w = alpha;
        m.SetColor(BaseColorId(), c);
        return;
    }
    if (!m.HasProperty(OpacityId())) return;
    // An opaque material would ignore its opacity: it blends from the first step on, still writing depth so
    // the parts of one model keep their order.
    if (m.blendMode == engine::render::BlendMode::Opaque) {
        m.blendMode = engine::render::BlendMode::Alpha;
        m.depthWrite = true;
    }
    m.SetFloat(OpacityId(), alpha);
}

// The material pointers do not own: they are the renderer's copies, so FadeOut checks that the
// renderer is still there before it touches them.
struct FadeTarget {
    engine::Ref<RendererComponent> renderer;
    std::vector<Material*> materials;  // the renderer's own copies, taken once
    bool blobShadow = false;
};

}  // namespace

void RendererFadeHelper::SetAlpha(RendererComponent& r, float alpha) {
    if (r.sharedMaterials.empty() || !r.sharedMaterials.front()) return;
    const bool blob = r.gameObject().name == BlobShadowName;
    for (Material* m : r.materials())
        if (m) SetMaterialAlpha(*m, blob, alpha);
}

// The list is read only before the first wait, and the targets after it. An empty list or a
// duration of zero ends at once with the alphas unchanged, and the caller goes on to destroy the
// unit.
engine::Routine RendererFadeHelper::FadeOut(const RendererList& renderers, float duration) {
    if (renderers.empty() || !(duration > 0.f)) co_return;
    // The copies are made once, here: the steps after write to them without allocating.
    std::vector<FadeTarget> targets;
    targets.reserve(renderers.size());
    for (const auto& ref : renderers) {
        RendererComponent* r = ref.Get();
        if (!r || r->sharedMaterials.empty() || !r->sharedMaterials.front()) continue;
        targets.push_back({ref, r->materials(), r->gameObject().name == BlobShadowName});
    }
    float elapsed = 0.f;
    while (elapsed < duration) {
        // Time is added before the alpha is worked out, and the clamp makes the last step land on
        // 0: a duration of 0.5 with frames of 0.2 gives 0.6, 0.2 and 0.
        elapsed += engine::Time::DeltaTime();
        const float alpha = 1.f - std::clamp(elapsed / duration, 0.f, 1.f);
        for (const FadeTarget& t : targets) {
            if (!t.renderer.Get()) continue;  // gone with a part destroyed mid-fade
            for (Material* m : t.materials)
                if (m) SetMaterialAlpha(*m, t.blobShadow, alpha);
        }
        co_await engine::NextFrame();
    }
}

// ---- Standard death ----

void DeathHandler::Awake() {
    _health = GetComponent<Health>();
    _rb = GetComponent<engine::Rigidbody>();
    // Kinematic while alive, so physics does not push the unit; HandleDeath or ThrowBody releases
    // it.
    if (engine::Rigidbody* rb = _rb.Get()) rb->SetKinematic(true);
    _renderers = CollectRenderers(gameObject());
}

void DeathHandler::OnEnable() {
    Health* health = _health.Get();
    if (!health) return;
    health->OnDeath.Add({this, &DeathHandler::HandleDeath});
    _subscribed = true;
}

// _subscribed pairs the removal with a subscription that was really made. Disabling this component
// is also how a timeline detonation keeps the truck's later death from being handled.
void DeathHandler::OnDisable() {
    if (!_subscribed) return;
    _subscribed = false;
    if (Health* health = _health.Get()) health->OnDeath.Remove({this, &DeathHandler::HandleDeath});
}

void DeathHandler::HandleDeath(const Vec3& hitPoint, engine::GameObject*) {
    ++_deathsHandled;
    PublishShake(kEnemyDeathShake);
    GameAudio::PlayAtPosition(deathSound.get(), hitPoint);
    // A sequence on the unit replaces everything below, removal included: it has to destroy the
    // object itself. The shake and the sound above are shared by both paths.
    if (IDeathSequence* sequence = GetComponent<IDeathSequence>()) {
        sequence->RunDeath(hitPoint);
        return;
    }
    if (deathEffectTemplate) EffectPool::Spawn(deathEffectTemplate, transform().position(), kUnrotated, 5.f);
    if (engine::Rigidbody* rb = _rb.Get()) {
        rb->SetKinematic(false);
        rb->AddExplosionForce(explosionForce, hitPoint, explosionRadius, 0.f, engine::ForceMode::Force);
    }
    DeathMaterialHelper::ApplySingleMaterial(_renderers, destroyedMaterial);
    StartRoutine(StandardDeathRoutine());
}

engine::Routine DeathHandler::StandardDeathRoutine() {
    co_await engine::Seconds(disappearDelay);
    co_await RendererFadeHelper::FadeOut(_renderers, fadeOutDuration);
    engine::Destroy(&gameObject());
}

// ---- Helicopter and tank ----

void ThrowBody(engine::GameObject& body, float force, float jitter, float torque, float randomFactor,
               std::mt19937& rng) {
    engine::Rigidbody* rb = body.GetComponent<engine::Rigidbody>();
    if (!rb) rb = &body.AddComponent<engine::Rigidbody>();
    rb->SetKinematic(false);
    // A part that rode the unit carries its collider switched off (the unit's hit box answered for it):
    // thrown loose, it lands on what it falls on.
    if (engine::Collider* collider = body.GetComponent<engine::Collider>()) collider->SetEnabled(true);
    // A jitter below 1 keeps the throw upward: at 0.4 the vertical part is at least 0.6 before
    // normalising, and the tilt stays under 24 degrees.
    const Vec3 direction = engine::math::Normalize(Vec3(0.f, 1.f, 0.f) + InsideUnitSphere(rng) * jitter);
    rb->AddForce(direction * Randomised(rng, force, randomFactor), engine::ForceMode::Impulse);
    rb->AddTorque(InsideUnitSphere(rng) * Randomised(rng, torque, randomFactor), engine::ForceMode::Impulse);
}

// Each sequence draws from its own source, seeded while the scene is built: effects that play before the
// death also draw from the shared one, and pooled effects replay differently once the pool is warm.
void HelicopterDeathSequence::Awake() {
    _renderers = CollectRenderers(gameObject());
    _rng.seed(engine::Random::Engine()());
}

// A unit removed mid-sequence (the mission left, the scene unloaded) takes its thrown rotors with it: once
// loose they are no longer under it.
void HelicopterDeathSequence::OnDestroy() {
    for (const auto& ref : propellers) {
        engine::Transform* rotor = ref.Get();
        if (rotor && !rotor->IsChildOf(&transform())) engine::Destroy(&rotor->gameObject());
    }
}

void HelicopterDeathSequence::RunDeath(const Vec3&) {
    if (_phase != 0) return;
    StartRoutine(DeathRoutine());
}

engine::Routine HelicopterDeathSequence::DeathRoutine() {
    _phase = 1;
    for (HelicopterVisual* rotor : GetComponentsInChildren<HelicopterVisual>(true)) rotor->SetEnabled(false);
    DeathMaterialHelper::ApplyBurnedLook(_renderers, blackMaterial, true);
    if (fallWhileBurning) {
        // Out of the sky, turning about its mast as a helicopter that lost its tail rotor does.
        engine::Rigidbody* rb = GetComponent<engine::Rigidbody>();
        // ThrowBody finds this same body at the blast, so the hull's impulse adds to the fall
        // already under way.
        if (!rb) rb = &gameObject().AddComponent<engine::Rigidbody>();
        rb->SetKinematic(false);
        rb->SetAngularVelocity(Vec3(0.f, fallSpin, 0.f));
    }
    SpawnFireChildren(*this, fireParticlesTemplate, fireSpawnPositions);
    co_await engine::Seconds(phase1Duration);

    _phase = 2;
    if (explosionParticlesTemplate)
        EffectPool::Spawn(explosionParticlesTemplate, transform().TransformPoint(explosionSpawnPosition),
                          kUnrotated, 5.f);
    ThrowBody(gameObject(), hullFlyForce, 0.4f, 8.f, forceRandomFactor, _rng);
    for (const auto& ref : propellers) {
        engine::Transform* rotor = ref.Get();
        if (!rotor) continue;
        // Cut loose before the throw, or the rotor would keep following the hull it is meant to
        // fly away from.
        rotor->SetParent(nullptr, true);
        ThrowBody(rotor->gameObject(), propellerFlyForce, 0.5f, 10.f, forceRandomFactor, _rng);
    }
    // The fade is counted inside phase 2: with 4 seconds and a fade of 1.5 the wait is 2.5. A fade
    // longer than the phase leaves no wait.
    co_await engine::Seconds(std::max(0.f, phase2Duration - fadeOutDuration));

    _phase = 3;
    // The list dates from Awake, so it still covers the thrown rotors; fires spawned later are not
    // in it and vanish with the unit.
    co_await RendererFadeHelper::FadeOut(_renderers, fadeOutDuration);

    _phase = 4;
    // Rotors thrown loose are no longer under the unit: each goes by itself.
    for (const auto& ref : propellers)
        if (engine::Transform* rotor = ref.Get()) engine::Destroy(&rotor->gameObject());
    engine::Destroy(&gameObject());
}

void TankDeathSequence::Awake() {
    _renderers = CollectRenderers(gameObject());
    _rng.seed(engine::Random::Engine()());
}

void TankDeathSequence::OnDestroy() {
    // Only parts already thrown are listed; the rest are still children and go with the tank.
    for (const auto& ref : _detached)
        if (engine::GameObject* part = ref.Get()) engine::Destroy(part);
}

void TankDeathSequence::RunDeath(const Vec3&) {
    if (_running) return;
    _running = true;
    StartRoutine(DeathRoutine());
}

engine::Routine TankDeathSequence::DeathRoutine() {
    _phase = 1;
    if (TankEnemyShooter* cannon = GetComponentInChildren<TankEnemyShooter>(true)) cannon->SetEnabled(false);
    DeathMaterialHelper::ApplyBurnedLook(_renderers, blackMaterial, true);
    SpawnFireChildren(*this, fireParticlesTemplate, fireSpawnPositions);
    co_await engine::Seconds(phase1Duration);

    _phase = 2;
    if (explosionParticlesTemplate)
        EffectPool::Spawn(explosionParticlesTemplate, transform().TransformPoint(explosionSpawnPosition),
                          kUnrotated, 5.f);
    ThrowBody(gameObject(), hullFlyForce, 0.4f, 8.f, forceRandomFactor, _rng);
    auto detach = [this](engine::Transform& part, float force) {
        part.SetParent(nullptr, true);
        // Noted before the throw, so OnDestroy can clear the part if the tank is removed
        // mid-sequence.
        _detached.emplace_back(&part.gameObject());
        ThrowBody(part.gameObject(), force, 0.4f, 10.f, forceRandomFactor, _rng);
    };
    engine::Transform* turretPart = turret.Get();
    if (turretPart) detach(*turretPart, turretFlyForce);
    for (const auto& ref : detachableParts) {
        engine::Transform* part = ref.Get();
        // A turret also listed among the detachable parts would otherwise be thrown twice, with
        // both impulses adding up.
        if (part && part != turretPart) detach(*part, detachablePartsFlyForce);
    }
    co_await engine::Seconds(std::max(0.f, phase2Duration - fadeOutDuration));

    _phase = 3;
    co_await RendererFadeHelper::FadeOut(_renderers, fadeOutDuration);

    _phase = 4;
    for (const auto& ref : _detached)
        if (engine::GameObject* part = ref.Get()) engine::Destroy(part);
    engine::Destroy(&gameObject());
}

// ---- Soldier ----

void SoldierRagdollDeathSequence::RunDeath(const Vec3& hitPoint) {
    if (_ran) return;
    _ran = true;
    if (auto* follower = GetComponent<SplinePathFollower>()) follower->SetEnabled(false);
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetEnabled(false);
    if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);
    if (engine::GameObject* alive = aliveModel.Get()) alive->SetActive(false);
    // The limbs have to be active before they are pushed, and the capsule is off by now so it does
    // not shove them from inside.
    if (engine::GameObject* limbs = ragdoll.Get()) limbs->SetActive(true);
    // The push is the whole body's: each limb takes its share by mass, so every limb starts at the same
    // speed and a light hand is not thrown like the torso (the full push on each limb of a few kilograms
    // sent the body tens of metres into the sky).
    const std::vector<engine::Rigidbody*> bodies = GetComponentsInChildren<engine::Rigidbody>(true);
    float totalMass = 0.f;
    for (const engine::Rigidbody* rb : bodies) totalMass += std::max(0.f, rb->mass);
    for (engine::Rigidbody* rb : bodies) {
        rb->SetKinematic(false);
        // With a force of 300 and 60 kg in all, a 10 kg limb gets 50 and a 1 kg hand gets 5: both
        // start at 5 m/s before any falloff. With no mass at all, each gets the full force instead
        // of a division by zero.
        const float share = totalMass > 0.f ? std::max(0.f, rb->mass) / totalMass : 1.f;
        rb->AddExplosionForce(explosionForce * share, hitPoint, explosionRadius, explosionUpwardModifier,
                              engine::ForceMode::Impulse);
    }
    if (deathEffectTemplate) EffectPool::Spawn(deathEffectTemplate, transform().position(), kUnrotated, 5.f);
    // The limbs and their joints are children of the unit: they go with it, never outlive it.
    engine::Destroy(&gameObject(), disappearDelay);
}

// ---- Nuclear truck ----

void NuclearTruckDeathSequence::Awake() {
    _deathHandler = GetComponent<DeathHandler>();
    _renderers = CollectRenderers(gameObject());
}

// One latch serves death and timeline alike. It is taken before any damage goes out, so a death or
// a signal that arrives during the blast does not start a second one.
bool NuclearTruckDeathSequence::TryBeginDetonation() {
    if (_detonated) return false;
    _detonated = true;
    return true;
}

void NuclearTruckDeathSequence::RunDeath(const Vec3&) {
    if (!TryBeginDetonation()) return;
    StartRoutine(DetonateRoutine(false));
}

void NuclearTruckDeathSequence::OnTimelineSignal(std::string_view signalKey) {
    // An empty signal is turned away first, or it would match a truck whose key was left empty.
    if (signalKey.empty() || signalKey != detonateSignalKey) return;
    // A truck already dead has nothing left to set off.
    if (const Health* health = GetComponent<Health>(); health && health->IsDestroyed()) return;
    if (!TryBeginDetonation()) return;
    StartRoutine(DetonateRoutine(true));
}

void NuclearTruckDeathSequence::ApplyNuclearSplashDamage(const Vec3& center) {
    SplashDamageHelper::ApplySplashDamage(center, damageRadius, damageLayers, maxDamage, nullptr,
                                          &transform(), &gameObject(), nullptr, 0.f);
}

engine::Routine NuclearTruckDeathSequence::DetonateRoutine(bool fromTimeline) {
    if (fromTimeline) {
        _fromTimeline = true;
        // With the handler off, a truck killed by its own blast does not go through HandleDeath as
        // well. On the death path the handler made the call and stays on.
        if (DeathHandler* handler = _deathHandler.Get()) handler->SetEnabled(false);
    }
    if (TankEnemyShooter* cannon = GetComponentInChildren<TankEnemyShooter>(true)) cannon->SetEnabled(false);
    if (auto* follower = GetComponent<SplinePathFollower>()) follower->SetEnabled(false);
    DeathMaterialHelper::ApplyBurnedLook(_renderers, blackMaterial, true);
    const Vec3 center = transform().TransformPoint(explosionLocalOffset);
    PublishShake(kHeavyExplosionShake);
    GameAudio::PlayAtPosition(detonationSound.get(), center);
    if (nuclearExplosionTemplate) EffectPool::Spawn(nuclearExplosionTemplate, center, kUnrotated, 30.f);
    ApplyNuclearSplashDamage(center);
    // Told after the blast so whatever it killed counts before the mission hears the cargo got through.
    if (fromTimeline) OnDetonatedByTimeline.Invoke(*this);
    // HandleDeath returns after RunDeath without removing anything, so the truck has to fade and
    // destroy itself on both paths.
    co_await RendererFadeHelper::FadeOut(_renderers, fadeOutDuration);
    engine::Destroy(&gameObject());
}

// ---- The cargo's loss ----

void CargoDetonatedLoseCondition::OnEnable() {
    // Only the timeline path raises this event, so a truck killed in battle does not count as a
    // loss. The event is static and outlives this component, so the handler is kept for OnDisable
    // to take off.
    _handler = engine::Event<NuclearTruckDeathSequence&>::Handler::BoundTo(
        this, [this](NuclearTruckDeathSequence&) { ++_detonations; });
    NuclearTruckDeathSequence::OnDetonatedByTimeline += _handler;
}

void CargoDetonatedLoseCondition::OnDisable() {
    NuclearTruckDeathSequence::OnDetonatedByTimeline -= _handler;
}

}  // namespace game
