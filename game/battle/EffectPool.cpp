/*
 * Hands out effect instances from one engine pool per template and takes them back when their time
 * runs out. Spawn finds or makes the template's entry, acquires an instance, gives it a
 * PooledEffect on first use, restarts its particles and sets a deadline in game time. The
 * component's Update then passes itself to Return, which parks the object or destroys it. The map
 * of pools and the root are static, so every caller shares them until ResetStatics drops both.
 */
#include "game/battle/EffectPool.h"

#include <algorithm>

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace game {

std::unordered_map<const EffectTemplate*, EffectPool::Entry>& EffectPool::Pools() {
    // Never destroyed: a pool's destruction reaches the engine's own pool records, which may be gone at exit.
    static auto* pools = new std::unordered_map<const EffectTemplate*, Entry>();
    return *pools;
}

engine::Transform& EffectPool::Root() {
    // The reference goes empty when the root object is destroyed, and the next call then makes a
    // new one.
    if (engine::GameObject* root = _root.Get()) return root->transform();
    engine::GameObject& root = engine::GameObject::Create("[EffectPool]");
    engine::DontDestroyOnLoad(&root);
    _root = &root;
    return root.transform();
}

// The template must not be null, since its build makes the pool. The key is a raw address, so the
// weak source pointer is what ties an entry to one particular template.
EffectPool::Entry& EffectPool::EntryFor(const EffectTemplateRef& effectTemplate) {
    Entry& entry = Pools()[effectTemplate.get()];
    // A template freed and another made at its address: the old instances are not its.
    if (entry.pool && entry.source.lock() != effectTemplate) {
        entry.pool.reset();
        // A limit raised by a prewarm belonged to the former template, so it goes back to the
        // default.
        entry.capacity = MaxPerTemplate;
    }
    if (!entry.pool) {
        entry.source = effectTemplate;
        entry.pool = std::make_unique<engine::ObjectPool>(effectTemplate->build);
    }
    return entry;
}

PooledEffect& EffectPool::Adopt(engine::GameObject& instance, const EffectTemplateRef& effectTemplate) {
    // A reused instance already carries the component, so its name, template and particle list are
    // set only once.
    if (auto* effect = instance.GetComponent<PooledEffect>()) return *effect;
    instance.name = effectTemplate->name;
    auto& effect = instance.AddComponent<PooledEffect>();
    effect.SourceTemplate = effectTemplate;
    effect.FindParticles();
    return effect;
}

void EffectPool::KeepParkingAcrossLoads(engine::GameObject& instance) {
    // The engine parks under a root of the current scene; idle effects outlive scene loads as before.
    if (engine::Transform* parking = instance.transform().parent();
        parking && parking->gameObject().scene() != &engine::SceneManager::PersistentScene())
        engine::DontDestroyOnLoad(&parking->gameObject());
}

engine::GameObject* EffectPool::Spawn(const EffectTemplateRef& effectTemplate, const engine::Vec3& position,
                                      const engine::Quat& rotation, float lifetime) {
    if (!effectTemplate || !effectTemplate->build.IsValid()) return nullptr;
    Entry& entry = EntryFor(effectTemplate);
    engine::GameObject& instance = entry.pool->Acquire(position, rotation, &Root());
    PooledEffect* effect = &Adopt(instance, effectTemplate);
    effect->RestartParticles();
    // A negative lifetime counts as zero. Spawned at game time 12 with a lifetime of 5, the
    // instance goes back in its first Update at 17 or later.
    effect->ScheduleReturn(engine::Time::GameTime() + std::max(0.f, lifetime));
    return &instance;
}

void EffectPool::Return(PooledEffect* effect) {
    if (!effect) return;
    engine::GameObject& instance = effect->gameObject();
    const std::shared_ptr<const EffectTemplate> source = effect->SourceTemplate.lock();
    const auto it = source ? Pools().find(source.get()) : Pools().end();
    engine::ObjectPool* pool = it != Pools().end() ? it->second.pool.get() : nullptr;
    // Without a live template, a pool that owns the instance or a free idle place, the object is
    // destroyed. With a capacity of 32 and 32 already parked, the next one to return goes this
    // way.
    if (!pool || !pool->Owns(instance) || pool->ParkedCount() >= it->second.capacity) {
        engine::Destroy(&instance);
        return;
    }
    pool->Release(instance);
    KeepParkingAcrossLoads(instance);
}

void EffectPool::Prewarm(const EffectTemplateRef& effectTemplate, int count) {
    if (!effectTemplate || !effectTemplate->build.IsValid() || count <= 0) return;
    Entry& entry = EntryFor(effectTemplate);
    // The limit only grows here: a prewarm of 50 raises 32 to 50, and a later one of 10 leaves it
    // at 50.
    entry.capacity = std::max(entry.capacity, count);
    entry.pool->Prewarm(count, [&effectTemplate](engine::GameObject& instance) {
        Adopt(instance, effectTemplate).PrepareParticles();
        KeepParkingAcrossLoads(instance);
    });
}

int EffectPool::IdleCount(const EffectTemplate* effectTemplate) {
    // Looks up with find, because indexing the map would add an empty entry for an unknown
    // template.
    const auto it = Pools().find(effectTemplate);
    if (it == Pools().end() || !it->second.pool) return 0;
    return it->second.pool->ParkedCount();
}

void EffectPool::ResetStatics() {
    Pools().clear();
    _root.Reset();
}

void PooledEffect::FindParticles() {
    _particles.clear();
    for (engine::ParticleSystem* particles : GetComponentsInChildren<engine::ParticleSystem>(true))
        _particles.emplace_back(particles);
}

void PooledEffect::PrepareParticles() {
    for (const auto& ref : _particles)
        if (engine::ParticleSystem* particles = ref.Get()) particles->PrepareBuffers();
}

void PooledEffect::RestartParticles() {
    for (const auto& ref : _particles) {
        if (engine::ParticleSystem* particles = ref.Get()) {
            particles->Clear(false);
            particles->Play(false);
        }
    }
}

void PooledEffect::ScheduleReturn(double atGameTime) {
    _returnAtTime = atGameTime;
    _scheduled = true;
}

void PooledEffect::Update() {
    if (!_scheduled || engine::Time::GameTime() < _returnAtTime) return;
    // Cleared before the return, so the instance cannot go back twice for one spawn; the next
    // Spawn schedules it anew.
    _scheduled = false;
    EffectPool::Return(this);
}

}  // namespace game
