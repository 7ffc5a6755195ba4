#pragma once
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// The physics world's settings and queries. The world steps once per fixed step, after FixedUpdate, through
// a FrameLoop hook that Install() sets (the first collider or body to enter the world installs it too).
// Every query takes a layer mask, a trigger rule and an optional transform whose subtree it ignores (pass
// the caller's own root to leave out its own colliders).
class Physics {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = 1e30f;

    static void Install();
    // One step of `dt` seconds, outside the frame loop (tools, tests).
    static void Simulate(float dt);
    // Brings bodies and static colliders to their transforms now; queries do it themselves.
    static void SyncTransforms();
    // Drops every Bullet object and rebuilds the world from the colliders and bodies in it, in their order.
    static void ResetWorld();
    // Settings back to their defaults: gravity, the layer matrix, queriesHitTriggers.
    static void ResetSettings();

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    // On (the default), every query first brings moved colliders to their transforms; off, that happens once
    // per frame, at the first query, and after each step (cheaper with many colliders).
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool sync);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Closest hit along the ray; `direction` need not be normalised (a zero one hits nothing). A ray that
    // starts inside a convex collider does not hit that collider.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        const Transform* ignore = nullptr);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        const Transform* ignore = nullptr);
    // Every collider along the ray, once each, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
        const Transform* ignore = nullptr);
    // A sphere swept along the ray; colliders it overlaps at the start are not hit. `distance` is how far the
    // centre travelled.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                           const Transform* ignore = nullptr);
    // Colliders that touch or overlap the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(
        const Vec3& center, float radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
        const Transform* ignore = nullptr);
    // As above, into the caller's list (cleared first): with a kept list the query allocates nothing once
    // the list has grown.
    static void OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                              int layerMask = kAllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                              const Transform* ignore = nullptr);
    static Vec3 ClosestPoint(const Vec3& point, const Collider& collider);

    // Bullet objects in the world (tests, diagnostics).
    static int ObjectCount();
};

}  // namespace engine
