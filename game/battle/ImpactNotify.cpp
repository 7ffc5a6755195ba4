/*
 * Passes hits on to whatever reacts to them and works out how hit effects should face. Each
 * notification searches from the hit object up through its parents for the matching receiver and
 * does nothing when there is none. A blast gathers the colliders in its sphere and sends them one
 * by one through the same single-object path, with a strength that fades with distance.
 */
#include "game/battle/ImpactNotify.h"

#include <cmath>
#include <deque>

#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "game/battle/ImpactReceivers.h"

namespace game::impact {

namespace m = engine::math;

void ImpactNotify::NotifyBulletImpact(engine::GameObject* hitObject, const engine::Vec3& hitPoint,
                                      const engine::Vec3& hitNormal,
                                      const engine::Vec3& hitDirectionFromWeapon, float damageAmount) {
    if (!hitObject) return;
    if (auto* r = hitObject->GetComponentInParent<IBulletImpactReceiver>())
        r->OnBulletImpact(hitPoint, hitNormal, hitDirectionFromWeapon, damageAmount);
}

void ImpactNotify::NotifyRocketDirectImpact(engine::GameObject* hitObject, const engine::Vec3& hitPoint,
                                            const engine::Vec3& hitNormal,
                                            const engine::Vec3& hitDirectionFromWeapon, float damageAmount) {
    if (!hitObject) return;
    if (auto* r = hitObject->GetComponentInParent<IRocketDirectImpactReceiver>())
        r->OnRocketDirectImpact(hitPoint, hitNormal, hitDirectionFromWeapon, damageAmount);
}

void ImpactNotify::NotifyRocketBlastImpact(engine::GameObject* hitObject, const engine::Vec3& explosionCenter,
                                           float distanceFromCenter, float damageAmount) {
    if (!hitObject) return;
    if (auto* r = hitObject->GetComponentInParent<IRocketBlastImpactReceiver>())
        r->OnRocketBlastImpact(explosionCenter, distanceFromCenter, damageAmount);
}

void ImpactNotify::NotifyRocketBlastInRadius(const engine::Vec3& explosionCenter, float radius,
                                             float damageFalloffMaxDistance, int layerMask) {
    // Kept per nesting depth: a receiver may set off another blast.
    static std::deque<std::vector<engine::Collider*>> kept;
    static std::size_t depth = 0;
    // Growing a deque at its end leaves references to its elements valid, so a nested blast can
    // add a list while the outer loop still walks its own.
    if (kept.size() <= depth) kept.emplace_back();
    std::vector<engine::Collider*>& hits = kept[depth];
    ++depth;
    // Restores the depth on any exit, including an exception thrown by a receiver.
    struct Leave {
        std::size_t& d;
        ~Leave() { --d; }
    } leave{depth};
    engine::Physics::OverlapSphere(explosionCenter, radius, hits, layerMask);
    for (engine::Collider* collider : hits) {
        if (!collider || !collider->IsAlive()) continue;  // a receiver may have destroyed it
        // Distance is measured to the collider's nearest point, not its centre, so a large object
        // touching the blast centre gets full strength. A receiver above several colliders hears
        // once for each one in reach.
        const engine::Vec3 closest = engine::Physics::ClosestPoint(explosionCenter, *collider);
        const float dist = m::Distance(closest, explosionCenter);
        float factor = 1.f;
        if (dist >= 0.01f) {
            // A falloff distance of 0 or less reaches nothing outside the centre.
            factor =
                damageFalloffMaxDistance > 0.f ? std::min(1.f, 1.f - dist / damageFalloffMaxDistance) : 0.f;
            // With a falloff distance of 5, a collider 2 away gets 0.6, and one at 5 or beyond is
            // skipped even inside the sphere.
            if (factor <= 0.f) continue;
        }
        NotifyRocketBlastImpact(&collider->gameObject(), explosionCenter, dist, factor);
    }
}

namespace {

// Expects a unit direction. Near vertical, the usual up vector is almost parallel to it and would
// leave the roll undefined, so world forward stands in.
engine::Quat LookWithSafeUp(const engine::Vec3& direction) {
    const engine::Vec3 up = std::fabs(m::Dot(direction, m::kUp)) > 0.99f ? m::kForward : m::kUp;
    return m::LookRotation(direction, up);
}

// A normal too short to normalize counts as flat ground, facing up.
engine::Vec3 SafeNormal(const engine::Vec3& v) {
    return m::SqrMagnitude(v) > 0.001f ? m::Normalize(v) : m::kUp;
}

}  // namespace

engine::Quat ImpactNotify::RotationFromHitNormal(const engine::Vec3& hitNormal) {
    return LookWithSafeUp(SafeNormal(hitNormal));
}

engine::Quat ImpactNotify::RotationFromHitNormal(const engine::Vec3& hitNormal,
                                                 const engine::Vec3& shotDirectionFromWeapon) {
    const engine::Vec3 n = SafeNormal(hitNormal);
    const engine::Vec3 d =
        m::SqrMagnitude(shotDirectionFromWeapon) > 0.001f ? m::Normalize(shotDirectionFromWeapon) : n;
    // Mirrors the shot at the surface: a direction of (0.6, -0.8, 0) on flat ground leaves as
    // (0.6, 0.8, 0).
    const engine::Vec3 r = d - 2.f * m::Dot(n, d) * n;
    if (m::SqrMagnitude(r) < 0.01f) return RotationFromHitNormal(hitNormal);
    return LookWithSafeUp(m::Normalize(r));
}

}  // namespace game::impact
