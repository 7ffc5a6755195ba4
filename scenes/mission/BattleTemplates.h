#pragma once
#include "game/battle/EffectTemplate.h"

namespace engine {
class GameObject;
}

namespace scenes {

// Layers the battle's colliders sit on: hits on metal throw sparks, everything else dust.
inline constexpr int kMetalLayer = 8;

enum class BattleEffect {
    GroundHit,
    MetalHit,
    Blast,
    LargeBlast,
    Fire,          // burns on a wreck until it goes
    WreckBlast,    // a vehicle's standard death: the blast and the flames after it
    NuclearBlast,  // the nuclear truck's
};

// The pooled effect templates of the battle (one instance per kind, shared by every spawn).
game::EffectTemplateRef BattleEffectTemplate(BattleEffect effect);

// The projectiles the weapon definitions name ("BulletProjectile", "RocketProjectile",
// "GuidedRocketProjectile"): the art's models and smoke trails, a Projectile, and the hit effects.
void BuildBulletProjectile(engine::GameObject& root);
void BuildRocketProjectile(engine::GameObject& root);
void BuildGuidedRocketProjectile(engine::GameObject& root);
void BuildEnemyRocketProjectile(engine::GameObject& root);
void BuildBallisticMissileProjectile(engine::GameObject& root);

// Registers the projectile templates with the template library.
void RegisterBattleTemplates();

}  // namespace scenes
