#pragma once

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace scenes::battle {

// The particle systems of an explosion, on child objects of the root; they wait for Play (on `flash`, with
// its children) unless `playOnAwake`.
struct BlastVisual {
    engine::ParticleSystem* flash = nullptr;   // additive fireball, orange to yellow-white
    engine::ParticleSystem* smoke = nullptr;   // alpha-blended, grey to dark brown, slow and rising
    engine::ParticleSystem* sparks = nullptr;  // additive embers thrown out and falling
};
// `scale` 1 is a tank shell or a rocket; a barrel or a tank blowing up is about 2.
BlastVisual BuildBlastVisual(engine::GameObject& root, float scale = 1.f, bool playOnAwake = false);

enum class HitSurface { Ground, Metal };
// A bullet's hit: dust on the ground, sparks on metal. One burst each Play.
engine::ParticleSystem& BuildHitVisual(engine::GameObject& root, HitSurface surface,
                                       bool playOnAwake = false);

}  // namespace scenes::battle
