/*
 * Deals area damage by collecting the colliders in a sphere, finding the damageable that owns each
 * one, filtering out those that must not be hit, and scaling damage and force by distance. Damage
 * can run game code that starts another splash before this one ends, so the working lists are
 * leased by nesting depth, and objects are checked for being alive around each hit. The depth
 * counter and lists are shared globals without locking, so splashes must run on one thread.
 */
#include "game/battle/SplashDamageHelper.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "game/battle/Destructible.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/IDamageable.h"
#include "game/battle/ImpactNotify.h"

namespace game {

namespace m = engine::math;

namespace {

// Kept lists of one splash. A damaged target may set off another splash inside this one (a chain of breaking
// objects), so each nesting depth has its own; a deque keeps the outer ones where they are.
struct SplashScratch {
    std::vector<engine::Collider*> colliders;
    std::vector<const Health*> damaged;
};
std::deque<SplashScratch> g_scratch;
// The number of splashes now running, which is also the index of the next free list set.
std::size_t g_depth = 0;

struct ScratchLease {
    // The outermost splash takes set 0 and raises the depth to 1, so one started inside it takes
    // set 1. Sets are kept after use, and with them their capacity.
    ScratchLease() {
        if (g_scratch.size() <= g_depth) g_scratch.emplace_back();
        scratch = &g_scratch[g_depth++];
        scratch->damaged.clear();
    }
    ~ScratchLease() { --g_depth; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    SplashScratch* scratch;
};

}  // namespace

void SplashDamageHelper::Reserve(std::size_t colliders, std::size_t depth) {
    while (g_scratch.size() < depth) g_scratch.emplace_back();
    for (SplashScratch& s : g_scratch) {
        s.colliders.reserve(colliders);
        s.damaged.reserve(colliders);
    }
}

// Targets that are not components, or have no enemy above them, pass.
bool SplashDamageHelper::CanSplashDamageTarget(const IDamageable* target) {
    const auto* component = dynamic_cast<const engine::Component*>(target);
    if (!component) return true;
    const EnemyUnit* enemy = component->GetComponentInParent<EnemyUnit>(true);
    return !enemy || enemy->gameplayActive;
}

bool SplashDamageHelper::ShouldSuppressDamageEvent(const IDamageable* target) {
    const auto* destructible = dynamic_cast<const Destructible*>(target);
    return destructible && destructible->SuppressHitEvent();
}

bool SplashDamageHelper::IsUnderHierarchy(const engine::Transform* root, const engine::Transform* candidate) {
    return root && candidate && candidate->IsChildOf(root);
}

void SplashDamageHelper::ApplySplashDamage(const engine::Vec3& center, float radius, int damageLayers,
                                           int baseDamage, const engine::Collider* directHitCollider,
                                           const engine::Transform* skipDamageableUnder,
                                           engine::GameObject* damageInstigator,
                                           const DamageCallback& onDamageForUi, float baseImpactForce) {
    // Written as a negation so that NaN is refused too; the falloff below divides by the radius.
    if (!(radius > 0.f)) return;
    const ScratchLease lease;
    std::vector<engine::Collider*>& colliders = lease.scratch->colliders;
    engine::Physics::OverlapSphere(center, radius, colliders, damageLayers);

    // Health components already hit: a unit takes one splash however many of its colliders overlap.
    std::vector<const Health*>& damaged = lease.scratch->damaged;
    // Entering the directly hit unit's Health in the list beforehand makes the loop skip it, so it
    // does not take splash on top of the direct damage.
    if (directHitCollider) {
        if (auto* direct =
                dynamic_cast<const Health*>(directHitCollider->GetComponentInParent<IDamageable>()))
            damaged.push_back(direct);
    }
    // Held as a Ref and read anew for each hit, because an earlier hit in the chain may destroy
    // the instigator.
    const engine::Ref<engine::GameObject> instigator(damageInstigator);

    for (engine::Collider* collider : colliders) {
        // An earlier hit may have destroyed this collider or its unit (a chain of breaking objects).
        if (!collider || !collider->IsAlive()) continue;
        IDamageable* target = collider->GetComponentInParent<IDamageable>();
        if (!target || !CanSplashDamageTarget(target)) continue;
        auto* component = dynamic_cast<engine::Component*>(target);
        if (!component) continue;
        if (skipDamageableUnder && IsUnderHierarchy(skipDamageableUnder, &component->transform())) continue;
        auto* health = dynamic_cast<Health*>(target);
        if (health) {
            if (std::find(damaged.begin(), damaged.end(), health) != damaged.end()) continue;
            damaged.push_back(health);
        }
        // Read before the damage is dealt: a killing blow is still reported, while a hit on
        // something already destroyed is not.
        const bool mayReport = !health || !health->IsDestroyed();

        // Measured to the collider's nearest point rather than its centre, so large units are hit
        // by their near side. With radius 4, distance 1 and base damage 40, the falloff is 0.75
        // and the damage 30. At the very edge the falloff is 0 and the target is skipped; just
        // inside it, rounding could give 0, so at least 1 is dealt.
        const float distance = m::Distance(center, engine::Physics::ClosestPoint(center, *collider));
        const float falloff = 1.f - engine::Clamp01(distance / radius);
        if (falloff <= 0.f) continue;
        const int damage = std::max(1, engine::RoundToInt(static_cast<float>(baseDamage) * falloff));

        DamageInfo hit;
        hit.damage = damage;
        hit.hitPoint = center;
        hit.hitNormal = m::kUp;
        hit.impactDirection = m::Normalize(component->transform().position() - center);
        hit.impactForce = falloff * baseImpactForce;
        hit.isExplosion = true;
        hit.damageSource = instigator.Get();
        // TakeDamage may destroy the target, so the callback may touch it only if this Ref still
        // resolves.
        const engine::Ref<engine::Component> alive(component);
        target->TakeDamage(hit);
        if (mayReport && onDamageForUi && alive.Get() && !ShouldSuppressDamageEvent(target))
            onDamageForUi(*target, damage);
    }
    // Runs after all the damage, even when no target was hurt.
    impact::ImpactNotify::NotifyRocketBlastInRadius(center, radius, radius, damageLayers);
}

}  // namespace game
