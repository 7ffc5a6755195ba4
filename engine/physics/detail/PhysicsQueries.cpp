// Ray, sweep and overlap queries against the synced world.
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldInternal.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::detail {
namespace {

// Rays are cut at this length: float precision along a longer one is worse than a centimetre.
constexpr float kMaxQueryLength = 1e4f;

bool EntryMayHit(const btBroadphaseProxy* proxy, const PhysicsWorld::Filter& f) {
    Entry* e = EntryOf(proxy);
    if (!e) return false;
    if (e->kind == Entry::Kind::Collider) return f.Accepts(*static_cast<ColliderProxy*>(e)->owner);
    const auto* b = static_cast<BodyProxy*>(e);
    return b->compound && b->compound->getNumChildShapes() > 0;
}

bool Contains(const Collider& c, const Vec3& p) {
    return !IsMesh(c) && math::SqrMagnitude(c.ClosestPoint(p) - p) < 1e-10f;
}

void FillHit(RaycastHit& h, Collider* c, const Vec3& point, const Vec3& normal, float distance) {
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.transform = &c->transform();
}

// How far past the best hit a query still listens, in metres: far enough for Bullet's estimate of a tie.
constexpr float kTieReach = 0.05f;

struct RayCallback final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Filter* filter = nullptr;
    Vec3 origin{0.f}, dir{0.f};
    float length = 0.f;
    std::vector<RaycastHit>* all = nullptr;
    RaycastHit best;
    float bestFraction = 1.f;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return EntryMayHit(proxy, *filter); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::Resolve(r.m_collisionObject, index);
        if (!c || !filter->Accepts(*c) || Contains(*c, origin)) return m_closestHitFraction;
        Vec3 n = FromBt(normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        n = math::Normalize(n);
        if (math::Dot(n, dir) > 0.f) n = -n;  // a mesh seen from behind
        float fraction = r.m_hitFraction;
        // Bullet's convex ray test is iterative; the primitives have exact answers.
        const WorldShape shape = c->WorldShape();
        if (float t = 0.f; RayEnter(shape, 0.f, origin, dir, t) && t <= length) {
            fraction = t / length;
            n = SurfaceNormal(shape, origin + dir * t);
        }
        RaycastHit h;
        const float d = fraction * length;
        FillHit(h, c, origin + dir * d, n, d);
        if (all) {
            all->push_back(h);
            return m_closestHitFraction;
        }
        // Equal distances go to the older collider: Bullet's order of reports follows its tree, which
        // depends on the history of adds and removes, and a replay must hit the same one. Bullet culls what
        // its own estimate puts at or past the cut-off, so the cut-off stays a little past the best hit for
        // a tie to be reported at all.
        if (fraction < bestFraction ||
            (fraction == bestFraction && best.collider && c->InstanceId() < best.collider->InstanceId())) {
            bestFraction = fraction;
            m_closestHitFraction = std::min(1.f, fraction + kTieReach / length);
            m_collisionObject = r.m_collisionObject;
            best = h;
        }
        return m_closestHitFraction;
    }
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Filter* filter = nullptr;
    Vec3 origin{0.f}, dir{0.f};  // of the whole cast; this pass sweeps one piece of it
    float start = 0.f, length = 0.f, radius = 0.f;
    bool found = false;
    RaycastHit best;
    float bestFraction = 1.f;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return EntryMayHit(proxy, *filter); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::Resolve(r.m_hitCollisionObject, index);
        if (!c || !filter->Accepts(*c)) return m_closestHitFraction;
        if (math::Distance(c->ClosestPoint(origin), origin) <= radius) return m_closestHitFraction;
        float distance = start + r.m_hitFraction * length;
        if (float t = 0.f; RayEnter(c->WorldShape(), radius, origin, dir, t) && t <= start + length)
            distance = t;
        const float fraction = std::max(0.f, (distance - start) / length);
        if (fraction > bestFraction) return m_closestHitFraction;
        if (fraction == bestFraction && (!found || c->InstanceId() > best.collider->InstanceId()))
            return m_closestHitFraction;  // a tie goes to the older collider, as for rays
        // The contact is the collider's point nearest the sphere's centre where it stops.
        const Vec3 centre = origin + dir * distance;
        const Vec3 point = c->ClosestPoint(centre);
        Vec3 n = math::Normalize(centre - point);
        if (math::SqrMagnitude(n) == 0.f) n = -dir;
        bestFraction = fraction;
        m_closestHitFraction = std::min(1.f, fraction + kTieReach / length);
        FillHit(best, c, point, n, distance);
        found = true;
        return m_closestHitFraction;
    }
};

// Fills a kept list: an overlap query that reuses its buffers allocates nothing.
struct AabbCallback final : btBroadphaseAabbCallback {
    explicit AabbCallback(std::vector<const btCollisionObject*>& into) : objects(into) { objects.clear(); }
    std::vector<const btCollisionObject*>& objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

bool PhysicsWorld::Filter::Accepts(const Collider& c) const {
    if (!((static_cast<std::uint32_t>(layerMask) >> (c.layer() & 31)) & 1u)) return false;
    if (c.isTrigger && !hitTriggers) return false;
    if (ignore && c.transform().IsChildOf(ignore)) return false;
    return true;
}
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const Filter& f,
                           RaycastHit* closest, std::vector<RaycastHit>* all) {
    SyncForQuery();
    const Vec3 dir = math::Normalize(direction);
    if (!_world || !(maxDistance > 0.f) || math::SqrMagnitude(dir) == 0.f) return false;
    const float length = std::min(maxDistance, kMaxQueryLength);
    RayCallback cb;
    cb.filter = &f;
    cb.origin = origin;
    cb.dir = dir;
    cb.length = length;
    std::vector<RaycastHit> hits;
    cb.all = all ? &hits : nullptr;
    _world->rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
    if (all) {
        // One hit per collider, the nearest; then nearest first.
        std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
            if (a.collider != b.collider) return a.collider->InstanceId() < b.collider->InstanceId();
            return a.distance < b.distance;
        });
        hits.erase(
            std::unique(hits.begin(), hits.end(),
                        [](const RaycastHit& a, const RaycastHit& b) { return a.collider == b.collider; }),
            hits.end());
        std::stable_sort(hits.begin(), hits.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        *all = std::move(hits);
        return !all->empty();
    }
    if (!cb.best.collider) return false;
    if (closest) *closest = cb.best;
    return true;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              const Filter& f, RaycastHit& hit) {
    if (!(radius > 0.f)) return Raycast(origin, direction, maxDistance, f, &hit, nullptr);
    SyncForQuery();
    const Vec3 dir = math::Normalize(direction);
    if (!_world || !(maxDistance > 0.f) || math::SqrMagnitude(dir) == 0.f) return false;
    const float length = std::min(maxDistance, kMaxQueryLength);
    btSphereShape sphere(radius);
    // Long sweeps go in pieces: a sweep's box over a triangle mesh takes in every triangle under it.
    constexpr float kPiece = 16.f;
    for (float start = 0.f; start < length; start += kPiece) {
        SweepCallback cb;
        cb.filter = &f;
        cb.origin = origin;
        cb.dir = dir;
        cb.start = start;
        cb.length = std::min(kPiece, length - start);
        cb.radius = radius;
        const btTransform from(btQuaternion::getIdentity(), ToBt(origin + dir * start));
        const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * (start + cb.length)));
        _world->convexSweepTest(&sphere, from, to, cb);
        if (cb.found) {
            hit = cb.best;
            return true;
        }
    }
    return false;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, const Filter& f) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, f, out);
    return out;
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, const Filter& f,
                                 std::vector<Collider*>& out) {
    out.clear();
    SyncForQuery();
    if (!_world || !(radius >= 0.f)) return;
    AabbCallback cb(_overlapScratch);
    _world->getBroadphase()->aabbTest(ToBt(center - Vec3(radius)), ToBt(center + Vec3(radius)), cb);
    const float r2 = radius * radius;
    auto consider = [&](Collider* c) {
        if (c && f.Accepts(*c) && math::SqrMagnitude(c->ClosestPoint(center) - center) <= r2)
            out.push_back(c);
    };
    for (const btCollisionObject* o : cb.objects) {
        Entry* e = EntryOf(o);
        if (!e) continue;
        if (e->kind == Entry::Kind::Collider) {
            consider(static_cast<ColliderProxy*>(e)->owner);
        } else {
            for (ColliderProxy* c : static_cast<BodyProxy*>(e)->children) consider(c->owner);
        }
    }
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->InstanceId() < b->InstanceId(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace engine::detail
