#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class ParticleSystem;
}
namespace engine::render {
class Material;
class RendererComponent;
}  // namespace engine::render

namespace game {

class SoundEvent;

// A practice target: counts hits, logs them and flashes its colour.
class TestTarget final : public engine::Component {
public:
    engine::Ref<engine::render::RendererComponent> targetRenderer;
    engine::Vec4 normalColor{1.f, 1.f, 1.f, 1.f};
    engine::Vec4 hitColor{1.f, 0.f, 0.f, 1.f};
    float hitFlashDuration = 0.2f;

    void OnHit(const engine::Vec3& hitPoint, const engine::Vec3& hitNormal);
    int HitCount() const { return hitCount; }
    engine::Vec4 CurrentColor() const;

private:
    void Start() override;
    void Update() override;

    int hitCount = 0;
    engine::render::Material* targetMaterial = nullptr;
    double lastHitTime = 0.0;
};

// A self-contained hit effect: plays its particles and sound, then removes itself. Not pooled.
class HitEffect final : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> hitParticles;  // the first among the children when empty
    float lifetime = 2.f;
    const SoundEvent* hitSound = nullptr;

    void Setup(const engine::Vec3& position, const engine::Vec3& normal);

private:
    void Start() override;
};

}  // namespace game
