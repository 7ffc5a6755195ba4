/*
 * Forwards the static Physics calls to one shared PhysicsWorld, which holds the settings and does
 * the work. Queries first pack their layer mask, trigger rule and ignored transform into a Filter
 * with MakeFilter. Layer pairs are kept as one bit mask per layer and are range-checked by
 * ValidLayer before they are touched. ResetSettings is registered with StaticResetHooks while
 * statics are initialised.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using detail::PhysicsWorld;

// Settles the three-way trigger rule to a bool at the time of the call. With queriesHitTriggers
// off, UseGlobal gives false and Collide still gives true; Ignore gives false either way.
PhysicsWorld::Filter MakeFilter(int layerMask, QueryTriggerInteraction triggers, const Transform* ignore) {
    PhysicsWorld::Filter f;
    f.layerMask = layerMask;
    f.hitTriggers =
        triggers == QueryTriggerInteraction::Collide ||
        (triggers == QueryTriggerInteraction::UseGlobal && PhysicsWorld::Get().queriesHitTriggers);
    f.ignore = ignore;
    return f;
}

// Guards both the index into ignoreMatrix and the shift by the layer number: shifting a 32-bit
// value by 32 or more, or by a negative count, is undefined.
bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < Physics::kLayerCount) return true;
    LogWarning(std::string("Physics.") + what + ": layer " + std::to_string(layer) + " is outside 0..31");
    return false;
}

// The comma expression registers the hook for its side effect, then yields true as the value of
// the constant.
const bool kResetRegistered = (StaticResetHooks::Register(&Physics::ResetSettings), true);

}  // namespace

void Physics::Install() { PhysicsWorld::Get().InstallHook(); }
void Physics::Simulate(float dt) { PhysicsWorld::Get().Step(dt); }
void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }
void Physics::ResetWorld() { PhysicsWorld::Get().Reset(); }

// Gravity goes through SetGravity so that a live Bullet world gets it too. A matrix of zeros means
// no layer pair is ignored.
void Physics::ResetSettings() {
    (void)kResetRegistered;
    PhysicsWorld& w = PhysicsWorld::Get();
    SetGravity(Vec3(0.f, -9.81f, 0.f));
    w.queriesHitTriggers = true;
    w.autoSyncTransforms = true;
    w.ignoreMatrix.fill(0u);
}

Vec3 Physics::gravity() { return PhysicsWorld::Get().gravity; }

// The value is stored even when there is no Bullet world yet, so gravity() returns it either way.
void Physics::SetGravity(const Vec3& g) {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.gravity = g;
    if (w.World()) w.World()->setGravity(detail::ToBt(g));  // bodies take it at the next step
}

bool Physics::autoSyncTransforms() { return PhysicsWorld::Get().autoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool sync) { PhysicsWorld::Get().autoSyncTransforms = sync; }

bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsWorld::Get().queriesHitTriggers = hit; }

// Keeps the matrix symmetric by writing both halves: layers 3 and 5 set bit 5 in m[3] and bit 3 in
// m[5]. Both layers are checked before the first write, so a bad one leaves the matrix as it was.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
    auto& m = PhysicsWorld::Get().ignoreMatrix;
    if (ignore) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

// A layer out of range logs a warning and reads as not ignored.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision")) return false;
    return !PhysicsWorld::Get().LayersCollide(a, b);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers, const Transform* ignore) {
    // The null list asks for a single hit; RaycastAll passes a null hit and a list instead.
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance,
                                       MakeFilter(layerMask, triggers, ignore), &hit, nullptr);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers, const Transform* ignore) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers, ignore);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers,
                                            const Transform* ignore) {
    std::vector<RaycastHit> hits;
    PhysicsWorld::Get().Raycast(origin, direction, maxDistance, MakeFilter(layerMask, triggers, ignore),
                                nullptr, &hits);
    return hits;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                         const Transform* ignore) {
    return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance,
                                          MakeFilter(layerMask, triggers, ignore), hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers, const Transform* ignore) {
    return PhysicsWorld::Get().OverlapSphere(center, radius, MakeFilter(layerMask, triggers, ignore));
}

void Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results, int layerMask,
                            QueryTriggerInteraction triggers, const Transform* ignore) {
    PhysicsWorld::Get().OverlapSphere(center, radius, MakeFilter(layerMask, triggers, ignore), results);
}

// Calls the collider's own override directly, so no layer mask or trigger rule applies.
Vec3 Physics::ClosestPoint(const Vec3& point, const Collider& collider) {
    return collider.ClosestPoint(point);
}

int Physics::ObjectCount() { return PhysicsWorld::Get().ObjectCount(); }

}  // namespace engine
