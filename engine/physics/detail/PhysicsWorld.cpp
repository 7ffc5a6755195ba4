/*
 * Owns the Bullet world and the proxies that tie it to colliders, bodies and joints, and advances
 * it from the fixed update. Adding a component only registers a proxy; its Bullet counterpart is
 * made by Sync, which Step runs first. Step then applies requested moves and drag, simulates one
 * tick, writes poses back to the transforms and collects events. Removal takes Bullet's pointers
 * out of the world before the proxy is freed. When the last component goes, Reset drops the whole
 * world, and the next one added creates it again.
 */
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldInternal.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine::detail {

bool BulletMemoryPooled();  // BulletMemory.cpp; named here so the hooks are always linked in

namespace {

[[maybe_unused]] const bool g_bulletMemoryPooled = BulletMemoryPooled();

// The body an entry moves with; null for a collider that has none. Triggers and meshes under a
// Rigidbody are found through attached.
BodyProxy* BodyOf(Entry* e) {
    if (e->kind == Entry::Kind::Body) return static_cast<BodyProxy*>(e);
    return static_cast<ColliderProxy*>(e)->attached;
}

bool IsTriggerEntry(const Entry* e) {
    return e->kind == Entry::Kind::Collider && static_cast<const ColliderProxy*>(e)->owner->isTrigger;
}

// A body whose Bullet object is not built yet counts as not dynamic, as does every standalone
// collider.
bool IsDynamic(const Entry* e) {
    if (e->kind != Entry::Kind::Body) return false;
    const auto* b = static_cast<const BodyProxy*>(e);
    return b->body && !b->body->isKinematicObject();
}

// Which pairs Bullet keeps in its broadphase: never two parts of one body, never two unmoving things,
// except a trigger meeting something that has a body.
class OverlapFilter final : public btOverlapFilterCallback {
public:
    // A kinematic door and a static wall make no pair, but a trigger carried by the door pairs
    // with the wall. A trigger with no body and a wall do not, since neither can move.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Entry* e0 = EntryOf(p0);
        Entry* e1 = EntryOf(p1);
        if (!e0 || !e1) return false;
        BodyProxy* b0 = BodyOf(e0);
        BodyProxy* b1 = BodyOf(e1);
        if (b0 && b0 == b1) return false;
        // A body without colliders has an empty compound and nothing to touch with.
        for (Entry* e : {e0, e1})
            if (e->kind == Entry::Kind::Body && static_cast<BodyProxy*>(e)->children.empty()) return false;
        if (!IsDynamic(e0) && !IsDynamic(e1)) return (IsTriggerEntry(e0) || IsTriggerEntry(e1)) && (b0 || b1);
        return true;
    }
};

// The layer matrix is read on every narrow-phase pass, so a change applies to pairs that already exist.
class LayerDispatcher final : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* config, const PhysicsWorld& world)
        : btCollisionDispatcher(config), _world(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && Collide(a, b);
    }
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsResponse(a, b) && Collide(a, b);
    }

private:
    bool Collide(const btCollisionObject* a, const btCollisionObject* b) const {
        const Entry* ea = EntryOf(a);
        const Entry* eb = EntryOf(b);
        // An object without an entry collides with nothing.
        return ea && eb && _world.LayersCollide(LayerOf(ea), LayerOf(eb));
    }
    const PhysicsWorld& _world;
};
// A root has depth 0 and its grandchild 2; WriteBack sorts by this.
int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}
}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* world = new PhysicsWorld();  // outlives every scene object
    return *world;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // A set bit means the pair is ignored. The masks wrap the index, so layer 33 reads as layer 1.
    // Only row a is read, so both orders agree only while the matrix is symmetric.
    return ((ignoreMatrix[a & 31] >> (b & 31)) & 1u) == 0;
}
void PhysicsWorld::InstallHook() {
    FrameLoop::SetHook(FrameLoop::Hook::AfterFixedUpdate, 0, [] { Get().Step(Time::FixedDeltaTime()); });
}

// Each part takes plain pointers to those made before it, so the order of creation is fixed and
// DestroyWorld goes through it backwards.
void PhysicsWorld::EnsureWorld() {
    if (_world) return;
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<LayerDispatcher>(_config.get(), *this);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                       _config.get());
    _filter = std::make_unique<OverlapFilter>();
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    _world->setGravity(ToBt(gravity));
    // Only active objects get their boxes refreshed in bulk. Code that moves a possibly sleeping
    // or static object has to call updateSingleAabb, as PlaceStandalone and SyncBody do.
    _world->setForceUpdateAllAabbs(false);
    InstallHook();
}

void PhysicsWorld::DestroyWorld() {
    _pairs.clear();
    // The world goes first because its destructor still uses the broadphase and the dispatcher.
    _world.reset();
    _filter.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _config.reset();
}

// Drops everything made in Bullet but keeps the proxies, so a later Sync can build it all again.
// Constraints go before the bodies they point at, and compounds before the shapes they hold.
void PhysicsWorld::Reset() {
    for (auto& j : _joints) DropConstraint(*j);
    for (auto& b : _bodies) {
        if (b->body) {
            // RebuildBody starts from these stored velocities, so a body carries on at its old
            // speed in the next world.
            b->owner->_velocity = FromBt(b->body->getLinearVelocity());
            b->owner->_angularVelocity = FromBt(b->body->getAngularVelocity());
            if (b->inWorld) _world->removeRigidBody(b->body.get());
        }
        b->body.reset();
        b->compound.reset();
        b->children.clear();
        b->inWorld = false;
        b->shapeDirty = true;
        b->version = ~0ull;
    }
    for (auto& c : _colliders) {
        if (c->object && c->inWorld) _world->removeCollisionObject(c->object.get());
        c->object.reset();
        c->shape.reset();
        c->body = nullptr;
        c->attached = nullptr;
        c->inWorld = false;
        // Together with the cleared key and values, this makes the next SyncCollider treat the
        // collider as changed.
        c->version = ~0ull;
        c->key = ShapeKey{};
        c->values = {};
    }
    DestroyWorld();
    _topologyDirty = true;
}

// Adding twice does nothing. The shape is not built here but in the next Sync, which the dirty
// flag brings about.
void PhysicsWorld::AddCollider(Collider& c) {
    if (c._proxy) return;
    EnsureWorld();
    auto p = std::make_unique<ColliderProxy>();
    p->owner = &c;
    p->transform = &c.transform();
    c._proxy = p.get();
    _colliders.push_back(std::move(p));
    _topologyDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderProxy* p = c._proxy;
    if (!p) return;
    DetachCollider(*p);
    c._proxy = nullptr;
    // The compound no longer holds the shape; the proxy (and the shape) can go.
    _colliders.erase(
        std::find_if(_colliders.begin(), _colliders.end(), [p](const auto& u) { return u.get() == p; }));
    _topologyDirty = true;
    if (_colliders.empty() && _bodies.empty() && _joints.empty()) Reset();
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b._proxy) return;
    EnsureWorld();
    auto p = std::make_unique<BodyProxy>();
    p->owner = &b;
    b._proxy = p.get();
    _bodies.push_back(std::move(p));
    _topologyDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    BodyProxy* p = b._proxy;
    if (!p) return;
    // Constraints point at the Bullet body, so they go before it is freed; this includes joints of
    // other objects connected to it.
    for (auto& j : _joints)
        if (j->a == p || j->b == p) DropConstraint(*j);
    if (p->body) {
        b._velocity = FromBt(p->body->getLinearVelocity());
        b._angularVelocity = FromBt(p->body->getAngularVelocity());
        if (p->inWorld) _world->removeRigidBody(p->body.get());
    }
    for (auto& c : _colliders) {
        // attached also catches triggers and meshes, which have their own Bullet object. The
        // shapes are kept, and the next Sync attaches them to a body further up or as static
        // colliders.
        if (c->body == p || c->attached == p) {
            if (c->object && c->inWorld) _world->removeCollisionObject(c->object.get());
            c->inWorld = false;
            c->body = nullptr;
            c->attached = nullptr;
            c->version = ~0ull;
        }
    }
    // From here FindBody passes over this component. The erase below frees the body and its
    // compound, which is why the colliders let go of them first.
    b._proxy = nullptr;
    _bodies.erase(std::find_if(_bodies.begin(), _bodies.end(), [p](const auto& u) { return u.get() == p; }));
    _topologyDirty = true;
    if (_colliders.empty() && _bodies.empty() && _joints.empty()) Reset();
}
void PhysicsWorld::AddJoint(Joint& j) {
    if (j._proxy) return;
    EnsureWorld();
    auto p = std::make_unique<JointProxy>();
    p->owner = &j;
    j._proxy = p.get();
    // The dirty flag is not needed: Sync goes through every joint anyway, and Step always syncs.
    _joints.push_back(std::move(p));
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    JointProxy* p = j._proxy;
    if (!p) return;
    DropConstraint(*p);
    j._proxy = nullptr;
    _joints.erase(std::find_if(_joints.begin(), _joints.end(), [p](const auto& u) { return u.get() == p; }));
    if (_colliders.empty() && _bodies.empty() && _joints.empty()) Reset();
}
btRigidBody* PhysicsWorld::Prepare(BodyProxy* b) {
    if (!b) return nullptr;
    // Syncs first when the body is missing or out of date, so that a caller works on one that fits
    // its present colliders.
    if (!b->body || b->shapeDirty || _topologyDirty) Sync();
    return b->body.get();
}

// The new flag is read from the owner, so it has to be set there before this call.
void PhysicsWorld::SetKinematic(BodyProxy* b) {
    if (!b) return;
    Sync();
    if (b->body && b->owner->_isKinematic != b->kinematicInWorld) RebuildBody(*b);
}

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.f)) return;
    Sync();
    if (!_world) return;
    for (auto& bp : _bodies) {
        BodyProxy& b = *bp;
        btRigidBody* rb = b.body.get();
        if (!rb) continue;
        if (b.hasMovePosition || b.hasMoveRotation) {
            const Transform& t = b.owner->transform();
            // A move may set just one half; the other is taken from the transform as it is now.
            const Vec3 p = b.hasMovePosition ? b.movePosition : t.position();
            const Quat q = b.hasMoveRotation ? b.moveRotation : t.rotation();
            btTransform pose(ToBt(q), ToBt(p));
            pose.setOrigin(pose * b.com);
            if (b.kinematicInWorld) {
                rb->setWorldTransform(pose);  // Bullet takes the velocity from the move
            } else {
                rb->setCenterOfMassTransform(pose);
                rb->activate(true);
            }
        }
        if (!b.kinematicInWorld && rb->isActive()) {
            const Rigidbody& o = *b.owner;
            // Dividing keeps the speed from changing sign however strong the drag is: with a dt of
            // 0.02, a drag of 1 takes 10 to about 9.8, and a drag of 100 takes it to about 3.33.
            if (o.drag > 0.f) rb->setLinearVelocity(rb->getLinearVelocity() * (1.f / (1.f + o.drag * dt)));
            if (o.angularDrag > 0.f)
                rb->setAngularVelocity(rb->getAngularVelocity() * (1.f / (1.f + o.angularDrag * dt)));
        }
        // Taken after drag and before the solver, so the speed from before any impact is still
        // known once the step is over.
        b.velocityBeforeStep = rb->getLinearVelocity();
    }
    _stepping = true;
    // Zero substeps makes Bullet advance by exactly dt in one step, with no time carried over and
    // no interpolated poses.
    _world->stepSimulation(dt, 0, dt);
    _stepping = false;
    WriteBack();
    CollectEvents();
}

void PhysicsWorld::WriteBack() {
    // Parents before children; within a depth, in the bodies' order.
    std::vector<WriteOrder>& order = _writeOrder;
    order.clear();
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        BodyProxy* b = _bodies[i].get();
        if (b->body && b->inWorld) order.push_back(WriteOrder{DepthOf(b->owner->transform()), i, b});
    }
    // Writing a parent moves its children too, so a child must be written later to end up at its
    // own simulated pose. The index settles ties, as std::sort does not keep equal items in order.
    std::sort(order.begin(), order.end(), [](const WriteOrder& x, const WriteOrder& y) {
        return x.depth != y.depth ? x.depth < y.depth : x.index < y.index;
    });
    bool any = false;
    for (auto& [depth, index, b] : order) {
        b->written = false;
        Transform& t = b->owner->transform();
        const bool moved = b->hasMovePosition || b->hasMoveRotation;
        if (b->kinematicInWorld) {
            if (moved) {
                // A kinematic transform gets the requested target itself, not the pose read back
                // from Bullet, so no rounding creeps in.
                t.SetPositionAndRotation(b->hasMovePosition ? b->movePosition : t.position(),
                                         b->hasMoveRotation ? b->moveRotation : t.rotation());
                b->written = true;
            }
        } else if (b->body->isActive() || moved) {
            const btTransform& pose = b->body->getWorldTransform();
            const Quat q = FromBt(pose.getRotation());
            // Undoes the shift to the centre of mass: a pose at (5, 1, 0) with com (0, 1, 0) and
            // no rotation puts the object at (5, 0, 0).
            t.SetPositionAndRotation(FromBt(pose.getOrigin() - pose.getBasis() * b->com), q);
            b->written = true;
        }
        // A requested move lasts for one step only.
        b->hasMovePosition = b->hasMoveRotation = false;
        any = any || b->written;
    }
    if (!any) return;
    // Recording the version marks the pose as physics' own; otherwise the next SyncBody would take
    // it for a teleport and wake the body.
    for (auto& [depth, index, b] : order)
        if (b->written) b->version = b->owner->transform().Version();
    for (auto& c : _colliders) {
        if (!c->attached || !c->attached->written) continue;
        // Triggers and meshes are not in the compound, so the solver did not carry them along;
        // they are placed from their moved transforms.
        if (c->object && c->inWorld) PlaceStandalone(*c);
        c->version = c->owner->transform().Version();
    }
    _world->updateAabbs();
}

Collider* PhysicsWorld::Resolve(const btCollisionObject* object, int childIndex) {
    Entry* e = EntryOf(object);
    if (!e) return nullptr;
    if (e->kind == Entry::Kind::Collider) return static_cast<ColliderProxy*>(e)->owner;
    const auto* b = static_cast<BodyProxy*>(e);
    if (!b->compound) return nullptr;
    const int n = b->compound->getNumChildShapes();
    if (n == 0) return nullptr;
    // Queries pass -1 when Bullet reports no child, which falls back to the first. For a
    // standalone mesh the index is a triangle's, and the return above has already ignored it.
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    auto* c = static_cast<ColliderProxy*>(b->compound->getChildShape(childIndex)->getUserPointer());
    return c ? c->owner : nullptr;
}
std::vector<Collider*> PhysicsWorld::CollidersOf(const BodyProxy* body) const {
    std::vector<Collider*> out;
    // The middle test leaves out a mesh without a shape, which is attached but in neither the
    // compound nor the world.
    for (const auto& c : _colliders)
        if (c->attached == body && (c->body == body || c->inWorld) && !c->owner->isTrigger)
            out.push_back(c->owner);
    return out;
}

int PhysicsWorld::ObjectCount() const { return _world ? _world->getNumCollisionObjects() : 0; }

}  // namespace engine::detail
