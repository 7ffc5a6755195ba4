#pragma once
#include <cstddef>
#include <functional>

#include "engine/math/MathTypes.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class IDamageable;

// Area damage around a point, falling off linearly to the edge of the radius; then the blast reaches the
// vehicles' hit reactions.
class SplashDamageHelper {
public:
    // Told of each damage that the player's interface may show: (target, damage).
    using DamageCallback = std::function<void(IDamageable& target, int damage)>;

    // `directHitCollider`: the unit hit directly takes no splash. `skipDamageableUnder`: damageables at or
    // below this node are left out (the shooter's own parts).
    static void ApplySplashDamage(const engine::Vec3& center, float radius, int damageLayers, int baseDamage,
                                  const engine::Collider* directHitCollider,
                                  const engine::Transform* skipDamageableUnder,
                                  engine::GameObject* damageInstigator, const DamageCallback& onDamageForUi,
                                  float baseImpactForce);
    // False only for a part of an enemy that is not gameplay-active.
    // Sizes the kept lists of `depth` nested splashes for `colliders` hits each, ahead of the battle.
    static void Reserve(std::size_t colliders, std::size_t depth);
    static bool CanSplashDamageTarget(const IDamageable* target);
    // True for a breakable object that keeps its intact look (its hits are not reported to the player).
    static bool ShouldSuppressDamageEvent(const IDamageable* target);
    static bool IsUnderHierarchy(const engine::Transform* root, const engine::Transform* candidate);
};

}  // namespace game
