#pragma once
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/battle/EffectTemplate.h"
#include "game/battle/IEnemyTimelineReceiver.h"
#include "game/battle/LevelConditions.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
namespace render {
class Material;
class RendererComponent;
}  // namespace render
}  // namespace engine

namespace game {

class Health;
class SoundEvent;

using RendererList = std::vector<engine::Ref<engine::render::RendererComponent>>;
using MaterialRef = std::shared_ptr<engine::render::Material>;

// Every renderer of `root` and its children, inactive ones included.
RendererList CollectRenderers(engine::GameObject& root);

// A unit's own death, run in place of the standard one.
class IDeathSequence {
public:
    virtual ~IDeathSequence() = default;
    virtual void RunDeath(const engine::Vec3& hitPoint) = 0;
};

// The looks of dead units. A renderer is told apart by its object's name: the blob shadow, a shadow proxy
// (casts the unit's shadow only) or an ordinary one.
class DeathMaterialHelper {
public:
    static constexpr const char* BlobShadowName = "blob_shadow";
    static constexpr const char* ProxySuffix = "_Proxy";
    static constexpr const char* ShadowCasterShaderName = "Korvanth/ShadowProxy";

    static void ApplySingleMaterial(const RendererList& renderers, const MaterialRef& material);
    static void ApplyBurnedLook(const RendererList& renderers, const MaterialRef& blackMaterial,
                                bool disableBlobShadow);
    static void DisableBlobShadow(const RendererList& renderers);
    // Made once from the shadow-caster shader and shared; null while that shader is missing.
    static MaterialRef GetShadowProxyMaterial();
    static void ResetStatics();

private:
    static void ApplyToProxy(engine::render::RendererComponent& renderer);
    static inline MaterialRef _shadowProxyMaterial;
};

class RendererFadeHelper {
public:
    static constexpr const char* BlobShadowName = "blob_shadow";

    // Fades each renderer's own material to transparent over `duration` seconds of game time: "_Opacity",
    // or the alpha of "_BaseColor" for the blob shadow. Ends at once for no renderers or no duration.
    static engine::Routine FadeOut(const RendererList& renderers, float duration);
    // The fade's value for one renderer, written once.
    static void SetAlpha(engine::render::RendererComponent& renderer, float alpha);
};

// Reacts to the unit's death: a shake and a sound, then its own sequence or the standard death (effect, push,
// destroyed look, wait, fade, removal).
class DeathHandler final : public engine::Component {
public:
    EffectTemplateRef deathEffectTemplate;
    MaterialRef destroyedMaterial;
    float explosionForce = 500.f;
    float explosionRadius = 3.f;
    float disappearDelay = 2.f;
    float fadeOutDuration = 1.5f;
    std::shared_ptr<const SoundEvent> deathSound;

    void HandleDeath(const engine::Vec3& hitPoint, engine::GameObject* damageSource);
    int DeathsHandled() const { return _deathsHandled; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    engine::Routine StandardDeathRoutine();

    engine::Ref<game::Health> _health;
    engine::Ref<engine::Rigidbody> _rb;
    RendererList _renderers;
    int _deathsHandled = 0;
    bool _subscribed = false;
};

// Throws `body` up and spinning: its rigid body (added when missing) made dynamic, its own collider switched
// on, an impulse of `force` x (1 + r) along up tilted by `jitter`, and a random spin scaled by `torque`; r
// and the tilts from `rng`.
void ThrowBody(engine::GameObject& body, float force, float jitter, float torque, float randomFactor,
               std::mt19937& rng);

// Rotor stopped, burned look and fire; then a blast that throws hull and rotors; then a fade and removal.
class HelicopterDeathSequence final : public engine::Component, public IDeathSequence {
public:
    MaterialRef blackMaterial;
    EffectTemplateRef fireParticlesTemplate;  // built as a child at each spawn point, burns with the unit
    std::vector<engine::Vec3> fireSpawnPositions{engine::Vec3(0.f)};
    float phase1Duration = 3.f;
    EffectTemplateRef explosionParticlesTemplate;
    engine::Vec3 explosionSpawnPosition{0.f};
    std::vector<engine::Ref<engine::Transform>> propellers;
    float propellerFlyForce = 16.f;
    float hullFlyForce = 14.f;
    float forceRandomFactor = 0.3f;
    float phase2Duration = 5.f;
    float fadeOutDuration = 1.5f;
    // A flying unit falls burning through the first phase instead of hanging where it was hit.
    bool fallWhileBurning = false;
    float fallSpin = 2.5f;  // radians per second about its mast

    void RunDeath(const engine::Vec3& hitPoint) override;
    int Phase() const { return _phase; }

private:
    void Awake() override;
    void OnDestroy() override;
    engine::Routine DeathRoutine();

    RendererList _renderers;
    std::mt19937 _rng;
    int _phase = 0;
};

// The same for a tank: the cannon falls silent, then turret and loose parts fly off.
class TankDeathSequence final : public engine::Component, public IDeathSequence {
public:
    MaterialRef blackMaterial;
    EffectTemplateRef fireParticlesTemplate;
    std::vector<engine::Vec3> fireSpawnPositions{engine::Vec3(0.f)};
    float phase1Duration = 3.f;
    EffectTemplateRef explosionParticlesTemplate;
    engine::Vec3 explosionSpawnPosition{0.f};
    engine::Ref<engine::Transform> turret;
    std::vector<engine::Ref<engine::Transform>> detachableParts;
    float turretFlyForce = 18.f;
    float detachablePartsFlyForce = 14.f;
    float hullFlyForce = 14.f;
    float forceRandomFactor = 0.3f;
    float phase2Duration = 5.f;
    float fadeOutDuration = 1.5f;

    void RunDeath(const engine::Vec3& hitPoint) override;
    int Phase() const { return _phase; }

private:
    void Awake() override;
    void OnDestroy() override;
    engine::Routine DeathRoutine();

    RendererList _renderers;
    std::vector<engine::Ref<engine::GameObject>> _detached;
    std::mt19937 _rng;
    int _phase = 0;
    bool _running = false;
};

// The soldier goes limp: his walking look gives way to a jointed ragdoll that the blast throws.
class SoldierRagdollDeathSequence final : public engine::Component, public IDeathSequence {
public:
    float explosionForce = 400.f;
    float explosionRadius = 4.f;
    float explosionUpwardModifier = 0.5f;
    EffectTemplateRef deathEffectTemplate;
    float disappearDelay = 6.f;
    // The live model hidden and the ragdoll (inactive until now) shown at death; either may be missing.
    engine::Ref<engine::GameObject> aliveModel;
    engine::Ref<engine::GameObject> ragdoll;

    void RunDeath(const engine::Vec3& hitPoint) override;
    bool HasRun() const { return _ran; }

private:
    bool _ran = false;
};

// Detonates when killed or on its timeline signal, whichever comes first, hurting everything around it.
class NuclearTruckDeathSequence final : public engine::Component,
                                        public IDeathSequence,
                                        public IEnemyTimelineReceiver {
public:
    std::string detonateSignalKey = "detonate";
    MaterialRef blackMaterial;
    float fadeOutDuration = 1.5f;
    std::shared_ptr<const SoundEvent> detonationSound;
    EffectTemplateRef nuclearExplosionTemplate;
    engine::Vec3 explosionLocalOffset{0.f};
    int maxDamage = 500;
    float damageRadius = 25.f;
    int damageLayers = -1;

    // Raised once per truck that its timeline detonated: the cargo got through.
    static inline engine::Event<NuclearTruckDeathSequence&> OnDetonatedByTimeline;

    void RunDeath(const engine::Vec3& hitPoint) override;
    void OnTimelineSignal(std::string_view signalKey) override;
    void OnTimelineSignalWithAlly(AllyUnit*) override {}
    bool TryBeginDetonation();
    void ApplyNuclearSplashDamage(const engine::Vec3& center);
    bool HasDetonated() const { return _detonated; }
    bool DetonatedByTimeline() const { return _fromTimeline; }

private:
    void Awake() override;
    engine::Routine DetonateRoutine(bool fromTimeline);

    bool _detonated = false;
    bool _fromTimeline = false;
    engine::Ref<DeathHandler> _deathHandler;
    RendererList _renderers;
};

// A truck that its timeline detonated was never killed, so the all-enemies win can no longer come: the
// mission is lost with its own title instead of running on.
class CargoDetonatedLoseCondition final : public engine::Component, public ILevelLoseCondition {
public:
    bool IsSatisfied() const override { return _detonations > 0; }
    std::string_view DefeatUiMessage() const override { return "Operation failed! \n The cargo got through"; }

private:
    void OnEnable() override;
    void OnDisable() override;

    int _detonations = 0;
    engine::Event<NuclearTruckDeathSequence&>::Handler _handler;
};

}  // namespace game
