#include "game/battle/EffectPool.h"

#include <algorithm>

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/battle/EffectParking.h"

namespace game {

engine::Transform& EffectPool::Root() {
    if (engine::GameObject* root = _root.Get()) return root->transform();
    engine::GameObject& root = engine::GameObject::Create("[EffectPool]");
    engine::DontDestroyOnLoad(&root);
    _root = &root;
    return root.transform();
}

engine::GameObject* EffectPool::Spawn(const EffectTemplateRef& effectTemplate, const engine::Vec3& position,
                                      const engine::Quat& rotation, float lifetime) {
    if (!effectTemplate) return nullptr;
    PooledEffect* effect = nullptr;
    if (auto it = _pools.find(effectTemplate.get()); it != _pools.end()) {
        // An idle instance destroyed while it waited is skipped.
        while (!effect && !it->second.empty()) {
            effect = it->second.back().Get();
            it->second.pop_back();
            // A template freed and another made at its address: the old instances are not its.
            if (effect && effect->SourceTemplate.lock() != effectTemplate) {
                engine::Destroy(&effect->gameObject());
                effect = nullptr;
            }
        }
    }
    engine::GameObject* instance = nullptr;
    if (effect) {
        instance = &effect->gameObject();
        instance->transform().SetPositionAndRotation(position, rotation);
        effect_parking::Unpark(*instance);
    } else {
        instance = SpawnTemplate(effectTemplate->build, position, rotation, &Root());
        if (!instance) return nullptr;
        instance->name = effectTemplate->name;
        effect = &instance->AddComponent<PooledEffect>();
        effect->SourceTemplate = effectTemplate;
    }
    for (engine::ParticleSystem* particles :
         instance->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        particles->Clear(false);
        particles->Play(false);
    }
    effect->ScheduleReturn(engine::Time::GameTime() + std::max(0.f, lifetime));
    return instance;
}

void EffectPool::Return(PooledEffect* effect) {
    if (!effect) return;
    engine::GameObject& instance = effect->gameObject();
    effect_parking::Park(instance, Root());
    const std::shared_ptr<const EffectTemplate> source = effect->SourceTemplate.lock();
    if (!source) {
        engine::Destroy(&instance);
        return;
    }
    std::vector<engine::Ref<PooledEffect>>& stack = _pools[source.get()];
    // Destroyed idle instances make room.
    stack.erase(std::remove_if(stack.begin(), stack.end(), [](const auto& r) { return !r.Get(); }),
                stack.end());
    if (static_cast<int>(stack.size()) >= MaxPerTemplate) {
        engine::Destroy(&instance);
        return;
    }
    stack.emplace_back(effect);
}

int EffectPool::IdleCount(const EffectTemplate* effectTemplate) {
    const auto it = _pools.find(effectTemplate);
    if (it == _pools.end()) return 0;
    return static_cast<int>(
        std::count_if(it->second.begin(), it->second.end(), [](const auto& r) { return r.Get(); }));
}

void EffectPool::ResetStatics() {
    _pools.clear();
    _root.Reset();
}

void PooledEffect::ScheduleReturn(double atGameTime) {
    _returnAtTime = atGameTime;
    _scheduled = true;
}

void PooledEffect::Update() {
    if (!_scheduled || engine::Time::GameTime() < _returnAtTime) return;
    _scheduled = false;
    EffectPool::Return(this);
}

}  // namespace game
