#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/ObjectPool.h"
#include "game/battle/EffectTemplate.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class PooledEffect;

// Instances of hit and death effects, live under "[EffectPool]" (a root that survives scene loads), parked in
// one engine pool per template (at most 32 idle each, or as many as a prewarm asked for; the parking
// survives scene loads too); reused with their particle systems restarted.
class EffectPool {
public:
    static constexpr int MaxPerTemplate = 32;

    // Null for a null template. The instance returns itself after `lifetime` seconds of game time.
    static engine::GameObject* Spawn(const EffectTemplateRef& effectTemplate, const engine::Vec3& position,
                                     const engine::Quat& rotation, float lifetime = 5.f);
    static void Return(PooledEffect* effect);
    // Makes instances ahead of need until `count` wait idle, each with everything its first spawn and first
    // draw would allocate; the template then keeps up to `count` idle. Draws no random number.
    static void Prewarm(const EffectTemplateRef& effectTemplate, int count);
    static engine::Transform& Root();
    static int IdleCount(const EffectTemplate* effectTemplate);

    static void ResetStatics();

private:
    struct Entry {
        std::weak_ptr<const EffectTemplate> source;
        std::unique_ptr<engine::ObjectPool> pool;
        int capacity = MaxPerTemplate;  // idle instances kept
    };
    static Entry& EntryFor(const EffectTemplateRef& effectTemplate);
    static PooledEffect& Adopt(engine::GameObject& instance, const EffectTemplateRef& effectTemplate);
    static void KeepParkingAcrossLoads(engine::GameObject& instance);
    static std::unordered_map<const EffectTemplate*, Entry>& Pools();
    static inline engine::Ref<engine::GameObject> _root;
};

// On every pooled instance: returns it to the pool when its time is up.
class PooledEffect final : public engine::Component {
public:
    std::weak_ptr<const EffectTemplate> SourceTemplate;

    void ScheduleReturn(double atGameTime);
    bool Scheduled() const { return _scheduled; }
    // The instance's particle systems, found once: a restart then allocates nothing.
    void FindParticles();
    // Their buffers and renderers sized for their peak, ahead of the first play and draw.
    void PrepareParticles();
    void RestartParticles();

private:
    void Update() override;

    std::vector<engine::Ref<engine::ParticleSystem>> _particles;

    double _returnAtTime = 0.0;
    bool _scheduled = false;
};

}  // namespace game
