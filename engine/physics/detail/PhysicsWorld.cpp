#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsListeners.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/TriangleMeshData.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine::detail {
namespace {

// Rays are cut at this length: float precision along a longer one is worse than a centimetre.
constexpr float kMaxQueryLength = 1e4f;
// A new contact counts once its points are this close; it then lasts while Bullet keeps any point.
constexpr float kTouchDistance = 1e-3f;

Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }
Entry* EntryOf(const btBroadphaseProxy* p) {
    return p ? EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

int LayerOf(const Entry* e) {
    const GameObject& go = e->kind == Entry::Kind::Collider
                               ? static_cast<const ColliderProxy*>(e)->owner->gameObject()
                               : static_cast<const BodyProxy*>(e)->owner->gameObject();
    return go.layer & 31;
}

BodyProxy* BodyOf(Entry* e) {
    if (e->kind == Entry::Kind::Body) return static_cast<BodyProxy*>(e);
    return static_cast<ColliderProxy*>(e)->attached;
}

bool IsTriggerEntry(const Entry* e) {
    return e->kind == Entry::Kind::Collider && static_cast<const ColliderProxy*>(e)->owner->isTrigger;
}

bool IsDynamic(const Entry* e) {
    if (e->kind != Entry::Kind::Body) return false;
    const auto* b = static_cast<const BodyProxy*>(e);
    return b->body && !b->body->isKinematicObject();
}

// Which pairs Bullet keeps in its broadphase: never two parts of one body, never two unmoving things,
// except a trigger meeting something that has a body.
class OverlapFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Entry* e0 = EntryOf(p0);
        Entry* e1 = EntryOf(p1);
        if (!e0 || !e1) return false;
        BodyProxy* b0 = BodyOf(e0);
        BodyProxy* b1 = BodyOf(e1);
        if (b0 && b0 == b1) return false;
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
        return ea && eb && _world.LayersCollide(LayerOf(ea), LayerOf(eb));
    }
    const PhysicsWorld& _world;
};

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

btTransform ShapePose(const WorldShape& s) { return btTransform(ToBt(s.rotation), ToBt(s.position)); }

ShapeKey KeyOf(const Collider& c, const WorldShape& s) {
    ShapeKey k;
    k.kind = static_cast<int>(s.kind);
    k.halfExtents = s.halfExtents;
    k.radius = s.radius;
    k.halfSegment = s.halfSegment;
    k.axis = s.axis;
    k.scale = s.scale;
    k.trigger = c.isTrigger;
    if (auto* m = dynamic_cast<const MeshCollider*>(&c)) k.meshVersion = m->MeshVersion();
    return k;
}

bool IsMesh(const Collider& c) { return dynamic_cast<const MeshCollider*>(&c) != nullptr; }

std::unique_ptr<btCollisionShape> BuildShape(const Collider& c, const WorldShape& s) {
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            const Vec3 he = glm::max(s.halfExtents, Vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBt(he));
            box->setMargin(std::min(0.04f, std::min(he.x, std::min(he.y, he.z)) * 0.5f));
            shape = std::move(box);
            break;
        }
        case WorldShape::Kind::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f));
            break;
        case WorldShape::Kind::Capsule: {
            const float r = std::max(s.radius, 1e-4f), h = 2.f * s.halfSegment;
            if (s.axis == 0) {
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            } else if (s.axis == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            } else {
                shape = std::make_unique<btCapsuleShape>(r, h);
            }
            break;
        }
        case WorldShape::Kind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            TriangleMeshData* data = mesh.MeshData();
            if (!data || !data->bvh) return nullptr;
            Vec3 sc = s.scale;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(sc[i]) < 1e-4f) sc[i] = 1e-4f;
            shape = std::make_unique<btScaledBvhTriangleMeshShape>(data->bvh.get(), ToBt(sc));
            break;
        }
    }
    return shape;
}

float VolumeOf(const btCollisionShape* shape) {
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 d = hi - lo;
    return std::max(d.x() * d.y() * d.z(), 1e-9f);
}

int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

void CollectListeners(GameObject& go, std::vector<Ref<Component>>& out) {
    for (const auto& c : go.Components())
        if (c->IsActiveAndEnabled() &&
            (dynamic_cast<ITriggerListener*>(c.get()) || dynamic_cast<ICollisionListener*>(c.get())))
            out.emplace_back(c.get());
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* world = new PhysicsWorld();  // outlives every scene object
    return *world;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return ((ignoreMatrix[a & 31] >> (b & 31)) & 1u) == 0;
}

bool PhysicsWorld::Filter::Accepts(const Collider& c) const {
    if (!((static_cast<std::uint32_t>(layerMask) >> (c.layer() & 31)) & 1u)) return false;
    if (c.isTrigger && !hitTriggers) return false;
    if (ignore && c.transform().IsChildOf(ignore)) return false;
    return true;
}

void PhysicsWorld::InstallHook() {
    FrameLoop::SetHook(FrameLoop::Hook::AfterFixedUpdate, 0, [] { Get().Step(Time::FixedDeltaTime()); });
}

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
    _world->setForceUpdateAllAabbs(false);
    InstallHook();
}

void PhysicsWorld::DestroyWorld() {
    _pairs.clear();
    _world.reset();
    _filter.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _config.reset();
}

void PhysicsWorld::Reset() {
    for (auto& j : _joints) DropConstraint(*j);
    for (auto& b : _bodies) {
        if (b->body) {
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
        c->version = ~0ull;
        c->key = ShapeKey{};
        c->values = {};
    }
    DestroyWorld();
    _topologyDirty = true;
}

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
    for (auto& j : _joints)
        if (j->a == p || j->b == p) DropConstraint(*j);
    if (p->body) {
        b._velocity = FromBt(p->body->getLinearVelocity());
        b._angularVelocity = FromBt(p->body->getAngularVelocity());
        if (p->inWorld) _world->removeRigidBody(p->body.get());
    }
    for (auto& c : _colliders) {
        if (c->body == p || c->attached == p) {
            if (c->object && c->inWorld) _world->removeCollisionObject(c->object.get());
            c->inWorld = false;
            c->body = nullptr;
            c->attached = nullptr;
            c->version = ~0ull;
        }
    }
    b._proxy = nullptr;
    _bodies.erase(std::find_if(_bodies.begin(), _bodies.end(), [p](const auto& u) { return u.get() == p; }));
    _topologyDirty = true;
    if (_colliders.empty() && _bodies.empty() && _joints.empty()) Reset();
}

void PhysicsWorld::ReleaseShape(Collider& c) {
    if (!c._proxy) return;
    DetachCollider(*c._proxy);
    c._proxy->shape.reset();
    c._proxy->version = ~0ull;
    c._proxy->key = ShapeKey{};
}

BodyProxy* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->_proxy) return rb->_proxy;
    }
    return nullptr;
}

void PhysicsWorld::DetachCollider(ColliderProxy& c) {
    if (c.body) {
        BodyProxy& b = *c.body;
        if (b.compound && c.shape) b.compound->removeChildShape(c.shape.get());
        b.children.erase(std::remove(b.children.begin(), b.children.end(), &c), b.children.end());
        b.shapeDirty = true;
        c.body = nullptr;
    }
    if (c.object && c.inWorld) _world->removeCollisionObject(c.object.get());
    c.inWorld = false;
    c.attached = nullptr;
}

void PhysicsWorld::PlaceStandalone(ColliderProxy& c) {
    const btTransform pose = ShapePose(c.owner->WorldShape());
    c.object->setWorldTransform(pose);
    c.object->setInterpolationWorldTransform(pose);
    if (c.inWorld) _world->updateSingleAabb(c.object.get());
}

void PhysicsWorld::AttachCollider(ColliderProxy& c) {
    BodyProxy* b = FindBody(*c.owner);
    c.attached = b;
    if (!c.shape) return;  // an empty mesh: nothing to collide with
    c.shape->setUserPointer(&c);
    if (!b || c.owner->isTrigger || IsMesh(*c.owner)) {
        if (!c.object) {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setUserPointer(&c);
        }
        c.object->setCollisionShape(c.shape.get());
        int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.owner->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        c.object->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        PlaceStandalone(c);
        _world->addCollisionObject(c.object.get(), 1, -1);
        c.inWorld = true;
        return;
    }
    c.body = b;
    c.localInBody = PoseOf(b->owner->transform()).inverse() * ShapePose(c.owner->WorldShape());
    b->shapeDirty = true;
}

void PhysicsWorld::SyncCollider(ColliderProxy& c, bool recheck) {
    const std::uint64_t v = c.transform->Version();
    const std::array<float, 8> values = c.owner->ShapeValues();
    if (v == c.version && values == c.values && !recheck) return;
    c.values = values;
    const WorldShape shape = c.owner->WorldShape();
    const ShapeKey key = KeyOf(*c.owner, shape);
    const bool rebuild =
        !(key == c.key) || (!c.shape && !(c.key.kind == static_cast<int>(WorldShape::Kind::Mesh)));
    BodyProxy* want = FindBody(*c.owner);
    if (rebuild || want != c.attached || (!c.inWorld && !c.body)) {
        DetachCollider(c);
        if (rebuild) {
            c.shape = BuildShape(*c.owner, shape);
            c.key = key;
        }
        AttachCollider(c);
    } else if (c.body) {
        const btTransform local = PoseOf(c.body->owner->transform()).inverse() * ShapePose(shape);
        const btVector3 d = local.getOrigin() - c.localInBody.getOrigin();
        const btQuaternion q0 = local.getRotation(), q1 = c.localInBody.getRotation();
        if (d.length2() > 1e-12f || std::fabs(std::fabs(q0.dot(q1)) - 1.f) > 1e-7f) {
            c.localInBody = local;
            c.body->shapeDirty = true;
        }
    } else if (c.object && c.inWorld) {
        PlaceStandalone(c);
    }
    c.version = v;
}

void PhysicsWorld::RebuildBody(BodyProxy& b) {
    Rigidbody& owner = *b.owner;
    btVector3 lin = ToBt(owner._velocity), ang = ToBt(owner._angularVelocity);
    btVector3 force(0.f, 0.f, 0.f), torque(0.f, 0.f, 0.f);
    btRigidBody* rb = b.body.get();
    if (rb) {
        lin = rb->getLinearVelocity();
        ang = rb->getAngularVelocity();
        force = rb->getTotalForce();
        torque = rb->getTotalTorque();
        if (b.inWorld) _world->removeRigidBody(rb);
        b.inWorld = false;
    }
    b.children.clear();
    for (auto& c : _colliders)
        if (c->body == &b) b.children.push_back(c.get());

    // Centre of mass: the children's centres weighted by the volume of their bounds.
    btVector3 com(0.f, 0.f, 0.f);
    float total = 0.f;
    for (ColliderProxy* c : b.children) {
        const float w = VolumeOf(c->shape.get());
        com += c->localInBody.getOrigin() * w;
        total += w;
    }
    if (total > 0.f) com /= total;
    b.com = com;

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    for (ColliderProxy* c : b.children) {
        btTransform t = c->localInBody;
        t.setOrigin(t.getOrigin() - com);
        compound->addChildShape(t, c->shape.get());
    }
    const float mass = std::max(owner.mass, 1e-6f);
    btVector3 inertia(0.4f * mass, 0.4f * mass, 0.4f * mass);
    if (!b.children.empty()) compound->calculateLocalInertia(mass, inertia);
    if (!rb) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        b.body = std::make_unique<btRigidBody>(info);
        rb = b.body.get();
        rb->setUserPointer(&b);
    } else {
        rb->setCollisionShape(compound.get());
    }
    b.compound = std::move(compound);

    const bool kinematic = owner._isKinematic;
    int flags = rb->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb->setCollisionFlags(flags);
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (kinematic) {
        rb->setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
        rb->forceActivationState(DISABLE_DEACTIVATION);
        lin.setZero();
        ang.setZero();
    } else {
        rb->setMassProps(mass, inertia);
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0.f);
    }
    rb->setGravity(owner.useGravity && !kinematic ? ToBt(gravity) : btVector3(0.f, 0.f, 0.f));
    rb->setDamping(0.f, 0.f);
    const Transform& t = owner.transform();
    btTransform pose = PoseOf(t);
    pose.setOrigin(pose * com);
    rb->setCenterOfMassTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    rb->setLinearVelocity(lin);
    rb->setAngularVelocity(ang);
    rb->setInterpolationLinearVelocity(lin);
    rb->setInterpolationAngularVelocity(ang);
    rb->clearForces();
    if (!kinematic) {
        rb->applyCentralForce(force);
        rb->applyTorque(torque);
    }
    rb->updateInertiaTensor();
    _world->addRigidBody(rb, 1, -1);
    b.inWorld = true;
    b.shapeDirty = false;
    b.kinematicInWorld = kinematic;
    b.massInWorld = owner.mass;
    b.version = t.Version();
    ++b.generation;
}

void PhysicsWorld::SyncBody(BodyProxy& b) {
    Rigidbody& owner = *b.owner;
    if (b.shapeDirty || !b.body || owner._isKinematic != b.kinematicInWorld) {
        RebuildBody(b);
        return;
    }
    btRigidBody* rb = b.body.get();
    if (!b.kinematicInWorld) {
        if (owner.mass != b.massInWorld) {
            const float mass = std::max(owner.mass, 1e-6f);
            btVector3 inertia(0.4f * mass, 0.4f * mass, 0.4f * mass);
            if (!b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
            rb->setMassProps(mass, inertia);
            rb->updateInertiaTensor();
            b.massInWorld = owner.mass;
        }
        rb->setGravity(owner.useGravity ? ToBt(gravity) : btVector3(0.f, 0.f, 0.f));
    }
    const std::uint64_t v = owner.transform().Version();
    if (v != b.version) {
        // Moved by game code: a teleport, for kinematic and simulated bodies alike.
        btTransform pose = PoseOf(owner.transform());
        pose.setOrigin(pose * b.com);
        if (b.kinematicInWorld) {
            rb->setWorldTransform(pose);
        } else {
            rb->setCenterOfMassTransform(pose);
            rb->activate(true);
        }
        rb->setInterpolationWorldTransform(pose);
        _world->updateSingleAabb(rb);
        b.version = v;
    }
}

void PhysicsWorld::SyncForQuery() {
    if (_topologyDirty || _syncedFrame != Time::FrameCount()) {
        Sync();
        return;
    }
    // Between queries of one frame, only a moved transform sends the world through a check of every
    // collider; the global transform version tells without walking them. Shape fields edited mid-frame are
    // picked up by the next frame's check or by Physics::SyncTransforms().
    if (autoSyncTransforms && Transform::LatestVersion() != _syncedTransformVersion) Sync();
}

void PhysicsWorld::Sync() {
    if (!_world) {
        if (_colliders.empty() && _bodies.empty() && _joints.empty()) return;
        EnsureWorld();  // after ResetWorld: rebuilt from the components still in it
    }
    _syncedFrame = Time::FrameCount();
    const bool recheck = _topologyDirty;
    _topologyDirty = false;
    for (auto& c : _colliders) SyncCollider(*c, recheck);
    for (auto& b : _bodies) SyncBody(*b);
    for (auto& j : _joints) SyncJoint(*j);
    _syncedTransformVersion = Transform::LatestVersion();
}

void PhysicsWorld::AddJoint(Joint& j) {
    if (j._proxy) return;
    EnsureWorld();
    auto p = std::make_unique<JointProxy>();
    p->owner = &j;
    j._proxy = p.get();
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

void PhysicsWorld::DropConstraint(JointProxy& j) {
    if (j.constraint && _world) _world->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

void PhysicsWorld::SyncJoint(JointProxy& j) {
    Joint& joint = *j.owner;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    BodyProxy* a = own ? own->_proxy : nullptr;
    Rigidbody* other = joint.connectedBody.Get();
    BodyProxy* b = other ? other->_proxy : nullptr;
    if (!a || !a->body || (other && (!b || !b->body)) || a == b) {
        if (!own && !j.warned) {
            LogWarning("Joint on '" + joint.gameObject().name +
                       "': no Rigidbody on its object, nothing is joined");
            j.warned = true;
        }
        DropConstraint(j);
        return;
    }
    if (j.constraint && j.a == a && j.b == b && j.generationA == a->generation &&
        (!b || j.generationB == b->generation))
        return;
    DropConstraint(j);
    const Transform& t = joint.transform();
    const btVector3 pivot = ToBt(t.TransformPoint(joint.anchor));
    Vec3 axisWorld = math::Normalize(t.TransformDirection(joint.axis));
    if (math::SqrMagnitude(axisWorld) == 0.f) axisWorld = t.TransformDirection(Vec3(1.f, 0.f, 0.f));
    const btVector3 axis = ToBt(axisWorld);
    btRigidBody* ra = a->body.get();
    btRigidBody* rb = b ? b->body.get() : nullptr;
    const btTransform inA = ra->getCenterOfMassTransform().inverse();
    const btTransform inB = rb ? rb->getCenterOfMassTransform().inverse() : btTransform::getIdentity();
    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        std::unique_ptr<btHingeConstraint> c;
        const btVector3 axisA = inA.getBasis() * axis;
        if (rb) {
            c = std::make_unique<btHingeConstraint>(*ra, *rb, inA * pivot, inB * pivot, axisA,
                                                    inB.getBasis() * axis);
        } else {
            c = std::make_unique<btHingeConstraint>(*ra, inA * pivot, axisA);
        }
        if (hinge->useLimits) c->setLimit(glm::radians(hinge->minAngle), glm::radians(hinge->maxAngle));
        j.constraint = std::move(c);
    } else if (auto* cone = dynamic_cast<ConeTwistJoint*>(&joint)) {
        // Bullet twists about the frames' x axis.
        const btTransform frame(shortestArcQuat(btVector3(1.f, 0.f, 0.f), axis), pivot);
        std::unique_ptr<btConeTwistConstraint> c;
        if (rb) {
            c = std::make_unique<btConeTwistConstraint>(*ra, *rb, inA * frame, inB * frame);
        } else {
            c = std::make_unique<btConeTwistConstraint>(*ra, inA * frame);
        }
        c->setLimit(glm::radians(cone->swingLimit1), glm::radians(cone->swingLimit2),
                    glm::radians(cone->twistLimit));
        j.constraint = std::move(c);
    } else {
        return;
    }
    _world->addConstraint(j.constraint.get(), !joint.enableCollision);
    j.a = a;
    j.b = b;
    j.generationA = a->generation;
    j.generationB = b ? b->generation : 0;
}

btRigidBody* PhysicsWorld::Prepare(BodyProxy* b) {
    if (!b) return nullptr;
    if (!b->body || b->shapeDirty || _topologyDirty) Sync();
    return b->body.get();
}

void PhysicsWorld::SetKinematic(BodyProxy* b) {
    if (!b) return;
    Sync();
    if (b->body && b->owner->_isKinematic != b->kinematicInWorld) RebuildBody(*b);
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.f)) return;
    Sync();
    if (!_world) return;
    for (auto& bp : _bodies) {
        BodyProxy& b = *bp;
        btRigidBody* rb = b.body.get();
        if (!rb) continue;
        if (b.hasMovePosition || b.hasMoveRotation) {
            const Transform& t = b.owner->transform();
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
            if (o.drag > 0.f) rb->setLinearVelocity(rb->getLinearVelocity() * (1.f / (1.f + o.drag * dt)));
            if (o.angularDrag > 0.f)
                rb->setAngularVelocity(rb->getAngularVelocity() * (1.f / (1.f + o.angularDrag * dt)));
        }
        b.velocityBeforeStep = rb->getLinearVelocity();
    }
    _stepping = true;
    _world->stepSimulation(dt, 0, dt);
    _stepping = false;
    WriteBack();
    CollectEvents();
}

void PhysicsWorld::WriteBack() {
    std::vector<std::pair<int, BodyProxy*>> order;
    order.reserve(_bodies.size());
    for (auto& b : _bodies)
        if (b->body && b->inWorld) order.emplace_back(DepthOf(b->owner->transform()), b.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bool any = false;
    for (auto& [depth, b] : order) {
        b->written = false;
        Transform& t = b->owner->transform();
        const bool moved = b->hasMovePosition || b->hasMoveRotation;
        if (b->kinematicInWorld) {
            if (moved) {
                t.SetPositionAndRotation(b->hasMovePosition ? b->movePosition : t.position(),
                                         b->hasMoveRotation ? b->moveRotation : t.rotation());
                b->written = true;
            }
        } else if (b->body->isActive() || moved) {
            const btTransform& pose = b->body->getWorldTransform();
            const Quat q = FromBt(pose.getRotation());
            t.SetPositionAndRotation(FromBt(pose.getOrigin() - pose.getBasis() * b->com), q);
            b->written = true;
        }
        b->hasMovePosition = b->hasMoveRotation = false;
        any = any || b->written;
    }
    if (!any) return;
    for (auto& [depth, b] : order)
        if (b->written) b->version = b->owner->transform().Version();
    for (auto& c : _colliders) {
        if (!c->attached || !c->attached->written) continue;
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
    if (childIndex < 0 || childIndex >= n) childIndex = 0;
    auto* c = static_cast<ColliderProxy*>(b->compound->getChildShape(childIndex)->getUserPointer());
    return c ? c->owner : nullptr;
}

void PhysicsWorld::CollectEvents() {
    struct Current {
        Collider* a = nullptr;  // the lower InstanceId
        Collider* b = nullptr;
        bool touching = false;
        std::vector<ContactPoint> contacts;  // as seen from a
        Vec3 impulse{0.f};                   // on a
        Vec3 velA{0.f}, velB{0.f};
    };
    std::map<std::pair<std::uint64_t, std::uint64_t>, Current> now;
    btDispatcher* dispatcher = _world->getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const Entry* e0 = EntryOf(o0);
        const Entry* e1 = EntryOf(o1);
        if (!e0 || !e1 || !LayersCollide(LayerOf(e0), LayerOf(e1))) continue;
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = Resolve(o0, pt.m_index0);
            Collider* c1 = Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool swap = c1->InstanceId() < c0->InstanceId();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            Current& cur = now[{a->InstanceId(), b->InstanceId()}];
            cur.a = a;
            cur.b = b;
            if (pt.getDistance() <= kTouchDistance) cur.touching = true;
            // Bullet's normal points from body1 to body0.
            const Vec3 n0 = FromBt(pt.m_normalWorldOnB);
            const Vec3 normalOnA = swap ? -n0 : n0;
            ContactPoint cp;
            cp.point = FromBt(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
            cp.normal = normalOnA;
            cp.separation = pt.getDistance();
            cp.thisCollider = a;
            cp.otherCollider = b;
            cur.contacts.push_back(cp);
            cur.impulse += normalOnA * pt.getAppliedImpulse();
            auto velOf = [](const Entry* e) {
                const BodyProxy* bp = e->kind == Entry::Kind::Body
                                          ? static_cast<const BodyProxy*>(e)
                                          : static_cast<const ColliderProxy*>(e)->attached;
                return bp ? FromBt(bp->velocityBeforeStep) : Vec3(0.f);
            };
            cur.velA = velOf(swap ? e1 : e0);
            cur.velB = velOf(swap ? e0 : e1);
        }
    }

    struct Pending {
        Ref<Collider> self, other;
        bool trigger = false;
        bool enter = true;
        Collision info;
    };
    std::vector<Pending> pending;
    auto describe = [](Collider& other, Collision& info) {
        info.collider = &other;
        info.rigidbody = other.attachedRigidbody();
        info.transform = &other.transform();
        info.gameObject = &other.gameObject();
    };
    auto queue = [&](Collider* a, Collider* b, bool enter, const Current* cur) {
        const bool trigger = a->isTrigger || b->isTrigger;
        Pending pa{Ref<Collider>(a), Ref<Collider>(b), trigger, enter, {}};
        Pending pb{Ref<Collider>(b), Ref<Collider>(a), trigger, enter, {}};
        describe(*b, pa.info);
        describe(*a, pb.info);
        if (cur && !trigger) {
            pa.info.contacts = cur->contacts;
            pa.info.impulse = cur->impulse;
            pa.info.relativeVelocity = cur->velB - cur->velA;
            for (ContactPoint cp : cur->contacts) {
                std::swap(cp.thisCollider, cp.otherCollider);
                cp.normal = -cp.normal;
                pb.info.contacts.push_back(cp);
            }
            pb.info.impulse = -cur->impulse;
            pb.info.relativeVelocity = cur->velA - cur->velB;
        }
        pending.push_back(std::move(pa));
        pending.push_back(std::move(pb));
    };

    std::vector<PairState> next;
    std::size_t k = 0;
    for (auto& [key, cur] : now) {
        while (k < _pairs.size() && std::make_pair(_pairs[k].idA, _pairs[k].idB) < key) {
            const PairState& old = _pairs[k++];
            if (Collider* a = old.a.Get(); a && a->_proxy)
                if (Collider* b = old.b.Get(); b && b->_proxy) queue(a, b, false, nullptr);
        }
        const bool existed = k < _pairs.size() && _pairs[k].idA == key.first && _pairs[k].idB == key.second;
        if (existed) ++k;
        if (!existed && !cur.touching) continue;
        next.push_back(PairState{key.first, key.second, Ref<Collider>(cur.a), Ref<Collider>(cur.b),
                                 cur.a->isTrigger || cur.b->isTrigger});
        if (!existed) queue(cur.a, cur.b, true, &cur);
    }
    for (; k < _pairs.size(); ++k) {
        const PairState& old = _pairs[k];
        if (Collider* a = old.a.Get(); a && a->_proxy)
            if (Collider* b = old.b.Get(); b && b->_proxy) queue(a, b, false, nullptr);
    }
    _pairs = std::move(next);

    for (Pending& p : pending) {
        Collider* self = p.self.Get();
        Collider* other = p.other.Get();
        if (!self || !other) continue;
        std::vector<Ref<Component>> listeners;
        CollectListeners(self->gameObject(), listeners);
        if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &self->gameObject())
            CollectListeners(rb->gameObject(), listeners);
        for (auto& ref : listeners) {
            Component* c = ref.Get();
            if (!c || !p.self.Get() || !p.other.Get()) continue;
            if (p.trigger) {
                if (auto* l = dynamic_cast<ITriggerListener*>(c)) {
                    if (p.enter) {
                        l->OnTriggerEnter(*other);
                    } else {
                        l->OnTriggerExit(*other);
                    }
                }
            } else if (auto* l = dynamic_cast<ICollisionListener*>(c)) {
                if (p.enter) {
                    l->OnCollisionEnter(p.info);
                } else {
                    l->OnCollisionExit(p.info);
                }
            }
        }
    }
}

std::vector<Collider*> PhysicsWorld::CollidersOf(const BodyProxy* body) const {
    std::vector<Collider*> out;
    for (const auto& c : _colliders)
        if (c->attached == body && (c->body == body || c->inWorld) && !c->owner->isTrigger)
            out.push_back(c->owner);
    return out;
}

int PhysicsWorld::ObjectCount() const { return _world ? _world->getNumCollisionObjects() : 0; }

// ---- Queries ----

namespace {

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

struct RayCallback final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Filter* filter = nullptr;
    Vec3 origin{0.f}, dir{0.f};
    float length = 0.f;
    std::vector<RaycastHit>* all = nullptr;
    RaycastHit best;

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
        if (fraction < m_closestHitFraction) {
            m_closestHitFraction = fraction;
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
        if (fraction >= m_closestHitFraction) return m_closestHitFraction;
        // The contact is the collider's point nearest the sphere's centre where it stops.
        const Vec3 centre = origin + dir * distance;
        const Vec3 point = c->ClosestPoint(centre);
        Vec3 n = math::Normalize(centre - point);
        if (math::SqrMagnitude(n) == 0.f) n = -dir;
        m_closestHitFraction = fraction;
        FillHit(best, c, point, n, distance);
        found = true;
        return m_closestHitFraction;
    }
};

struct AabbCallback final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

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
    SyncForQuery();
    std::vector<Collider*> out;
    if (!_world || !(radius >= 0.f)) return out;
    AabbCallback cb;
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
    return out;
}

}  // namespace engine::detail
