#pragma once

namespace engine {
class GameObject;
}

namespace game {

// The player's projectile templates, named as the weapon definitions name them ("BulletProjectile",
// "RocketProjectile", "GuidedRocketProjectile"): a glowing body and a trail that fades where the shot ended.
void BuildBulletProjectile(engine::GameObject& root);
void BuildRocketProjectile(engine::GameObject& root);
void BuildGuidedRocketProjectile(engine::GameObject& root);

// Registers the three with TemplateLibrary.
void RegisterProjectileTemplates();

}  // namespace game
