// Bringing Bullet in line with the scene: which body a collider moves with, shapes, poses, joints.
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/Log.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorldInternal.h"
#include "engine/physics/detail/TriangleMeshData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine::detail {
namespace {

// The transform's scale is left out on purpose of the pose: Bullet poses are rigid, so scale can
// reach it only through the dimensions in a WorldShape.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

btTransform ShapePose(const WorldShape& s) { return btTransform(ToBt(s.rotation), ToBt(s.position)); }

// A simulated body's inertia: its compound's, or a small solid ball's while it has no collider.
btVector3 InertiaOf(const BodyProxy& b, const btCompoundShape& compound, float mass) {
    // This is 2/5 m r² with r = 1, so a mass of 10 gives 4 about each axis. A childless compound
    // has no volume to derive an inertia from.
    btVector3 inertia(0.4f * mass, 0.4f * mass, 0.4f * mass);
    if (!b.children.empty()) compound.calculateLocalInertia(mass, inertia);
    return inertia;
}

// Gives a simulated body its owner's mass and the inertia of its shapes as they are now.
void ApplyMass(BodyProxy& b) {
    // Bullet takes a mass of zero to mean an unmovable body, so a simulated body is kept just
    // above it.
    const float mass = std::max(b.owner->mass, 1e-6f);
    b.body->setMassProps(mass, InertiaOf(b, *b.compound, mass));
    b.body->updateInertiaTensor();
    // The owner's own value is kept, not the raised one. SyncBody compares against it, so a mass
    // of 0 is applied once and not again on every sync.
    b.massInWorld = b.owner->mass;
}

// Everything that forces a new Bullet shape when it changes. Position and rotation are absent, so
// a collider that merely moves keeps its shape.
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
std::unique_ptr<btCollisionShape> BuildShape(const Collider& c, const WorldShape& s) {
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            const Vec3 he = glm::max(s.halfExtents, Vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBt(he));
            // Bullet takes the margin out of the half extents, so it must stay below the thinnest
            // one. Half extents of 0.5, 0.5 and 0.02 give a margin of 0.01 instead of 0.04.
            box->setMargin(std::min(0.04f, std::min(he.x, std::min(he.y, he.z)) * 0.5f));
            shape = std::move(box);
            break;
        }
        case WorldShape::Kind::Sphere:
            shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-4f));
            break;
        case WorldShape::Kind::Capsule: {
            // Bullet's capsule height runs between the centres of the two caps and excludes them:
            // a half segment of 0.5 with radius 0.25 gives h = 1 and a total length of 1.5.
            const float r = std::max(s.radius, 1e-4f), h = 2.f * s.halfSegment;
            if (s.axis == 0) {
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            } else if (s.axis == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            } else {
                // Bullet's plain capsule stands along y, which also serves as the fallback for an
                // axis other than 0 or 2.
                shape = std::make_unique<btCapsuleShape>(r, h);
            }
            break;
        }
        case WorldShape::Kind::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            TriangleMeshData* data = mesh.MeshData();
            // A null shape is a valid result. SyncCollider still records the key, and
            // AttachCollider leaves the collider out of the world until there is a shape.
            if (!data || !data->bvh) return nullptr;
            // Bullet divides by the scale when it queries the tree, so a flattened axis is kept
            // off zero. Larger negative scales pass through and mirror the mesh.
            Vec3 sc = s.scale;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(sc[i]) < 1e-4f) sc[i] = 1e-4f;
            // The wrapper only points at the tree in the mesh data, which therefore has to outlive
            // this shape. Scaling needs no new tree.
            shape = std::make_unique<btScaledBvhTriangleMeshShape>(data->bvh.get(), ToBt(sc));
            break;
        }
    }
    return shape;
}

float VolumeOf(const btCollisionShape* shape) {
    // The box is measured in the shape's own frame, so turning a part does not change its weight.
    // A sphere of radius 0.5 counts as 1, the same as a unit cube.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 d = hi - lo;
    // The floor keeps the total weight in CentreOfMass above zero even for flat shapes.
    return std::max(d.x() * d.y() * d.z(), 1e-9f);
}

}  // namespace

void PhysicsWorld::ReleaseShape(Collider& c) {
    if (!c._proxy) return;
    // Detaching comes first because the compound and the world hold plain pointers to the shape
    // that the next line frees.
    DetachCollider(*c._proxy);
    c._proxy->shape.reset();
    // A version no sync has recorded gets this collider past the early return in SyncCollider,
    // though its transform has not moved.
    c._proxy->version = ~0ull;
    c._proxy->key = ShapeKey{};
}

// The nearest registered Rigidbody on the collider's object or above it wins; one without a proxy
// is passed over and the search goes on upwards. Null means the collider belongs to no body and
// stands as static.
BodyProxy* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->_proxy) return rb->_proxy;
    }
    return nullptr;
}

void PhysicsWorld::DetachCollider(ColliderProxy& c) {
    if (c.body) {
        BodyProxy& b = *c.body;
        // The compound lives on until RebuildBody replaces it, so the shape must leave it now.
        // Bullet fills the gap with the last child, which makes the siblings' indexInBody stale;
        // shapeDirty forces the rebuild that renumbers them.
        if (b.compound && c.shape) b.compound->removeChildShape(c.shape.get());
        b.children.erase(std::remove(b.children.begin(), b.children.end(), &c), b.children.end());
        b.shapeDirty = true;
        c.body = nullptr;
    }
    // The Bullet object is only taken out of the world, not freed, so that AttachCollider can use
    // it again.
    if (c.object && c.inWorld) _world->removeCollisionObject(c.object.get());
    c.inWorld = false;
    c.attached = nullptr;
}

// Moves a collider that has its own Bullet object. Outside the world there is no broadphase box to
// refresh; adding the object computes one from the pose set here.
void PhysicsWorld::PlaceStandalone(ColliderProxy& c) {
    const btTransform pose = ShapePose(c.owner->WorldShape());
    c.object->setWorldTransform(pose);
    c.object->setInterpolationWorldTransform(pose);
    if (c.inWorld) _world->updateSingleAabb(c.object.get());
}

void PhysicsWorld::AttachCollider(ColliderProxy& c) {
    BodyProxy* b = FindBody(*c.owner);
    // attached is the body the collider moves with, while body is set only for a part of that
    // body's compound. A trigger or mesh under a Rigidbody has the first without the second.
    c.attached = b;
    if (!c.shape) return;  // an empty mesh: nothing to collide with
    // Resolve follows this pointer from a compound's child back to its collider.
    c.shape->setUserPointer(&c);
    // Triggers stay apart because the no-response flag applies to a whole Bullet object, and one
    // in the compound would silence its siblings. Triangle meshes stay apart because Bullet does
    // not support them as parts of moving simulated bodies.
    if (!b || c.owner->isTrigger || IsMesh(*c.owner)) {
        if (!c.object) {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setUserPointer(&c);
        }
        c.object->setCollisionShape(c.shape.get());
        int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.owner->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        // An object that follows a body must stay awake, since Bullet skips pairs in which both
        // sides sleep and refreshes only the boxes of active objects. A static one can sleep for
        // good.
        c.object->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        PlaceStandalone(c);
        // Group and mask are the same for every object, so they separate nothing; OverlapFilter
        // and LayerDispatcher decide what meets.
        _world->addCollisionObject(c.object.get(), 1, -1);
        c.inWorld = true;
        return;
    }
    c.body = b;
    // The collider's pose as seen from its body's object, not from the centre of mass: with no
    // rotation, a body at x = 10 and a collider at x = 12 give 2.
    c.localInBody = PoseOf(b->owner->transform()).inverse() * ShapePose(c.owner->WorldShape());
    // The shape joins the compound only in RebuildBody, which SyncBody runs later in the same
    // Sync.
    b->shapeDirty = true;
}

void PhysicsWorld::SyncCollider(ColliderProxy& c, bool recheck) {
    const std::uint64_t v = c.transform->Version();
    const std::array<float, 8> values = c.owner->ShapeValues();
    // recheck is needed after a component was added or removed: a new Rigidbody on a parent
    // changes the result of FindBody without touching the collider's transform version.
    if (v == c.version && values == c.values && !recheck) return;
    c.values = values;
    const WorldShape shape = c.owner->WorldShape();
    const ShapeKey key = KeyOf(*c.owner, shape);
    // A missing shape is built again, except for a recorded mesh key: there it means the mesh had
    // no data, and only a changed key, such as a new mesh version, is worth another try.
    const bool rebuild =
        !(key == c.key) || (!c.shape && !(c.key.kind == static_cast<int>(WorldShape::Kind::Mesh)));
    BodyProxy* want = FindBody(*c.owner);
    // The later cases keep the shape and only attach it anew: the collider now belongs to another
    // body, or it was taken out, as RemoveBody does.
    if (rebuild || want != c.attached || (!c.inWorld && !c.body)) {
        DetachCollider(c);
        if (rebuild) {
            c.shape = BuildShape(*c.owner, shape);
            c.key = key;
        }
        AttachCollider(c);
    } else if (c.body) {
        // When the body and its parts move as one, this relative pose stays the same and the
        // compound is left alone.
        const btTransform local = PoseOf(c.body->owner->transform()).inverse() * ShapePose(shape);
        const btVector3 d = local.getOrigin() - c.localInBody.getOrigin();
        const btQuaternion q0 = local.getRotation(), q1 = c.localInBody.getRotation();
        // The first limit is a squared length, so it stands for 1e-6 m. The inner fabs is there
        // because q and -q are the same rotation: a dot product of -1 counts as no turn.
        if (d.length2() > 1e-12f || std::fabs(std::fabs(q0.dot(q1)) - 1.f) > 1e-7f) {
            c.localInBody = local;
            c.body->posesDirty = true;
        }
    } else if (c.object && c.inWorld) {
        PlaceStandalone(c);
    }
    c.version = v;
}

namespace {

// The children's centres weighted by the volume of their bounds.
btVector3 CentreOfMass(const BodyProxy& b) {
    // A unit cube at x = 0 and a 2 by 1 by 1 box at x = 3 weigh 1 and 2, which puts the centre at
    // 6 / 3 = 2. Without children it stays at the object's origin.
    btVector3 com(0.f, 0.f, 0.f);
    float total = 0.f;
    for (const ColliderProxy* c : b.children) {
        const float w = VolumeOf(c->shape.get());
        com += c->localInBody.getOrigin() * w;
        total += w;
    }
    if (total > 0.f) com /= total;
    return com;
}

}  // namespace

// Builds the compound anew and creates or refits the Bullet body around it, carrying the motion
// over. Colliders must be synced first, because their body and localInBody fields are the input.
void PhysicsWorld::RebuildBody(BodyProxy& b) {
    Rigidbody& owner = *b.owner;
    // The owner's stored velocities count only while there is no Bullet body, as on the first
    // build or after Reset saved them there.
    btVector3 lin = ToBt(owner._velocity), ang = ToBt(owner._angularVelocity);
    btVector3 force(0.f, 0.f, 0.f), torque(0.f, 0.f, 0.f);
    btRigidBody* rb = b.body.get();
    if (rb) {
        lin = rb->getLinearVelocity();
        ang = rb->getAngularVelocity();
        // Forces added since the last step sit in the Bullet body; they are kept here and applied
        // again below so a rebuild does not swallow them.
        force = rb->getTotalForce();
        torque = rb->getTotalTorque();
        // The body leaves the world before its shape changes, because Bullet's cached pairs and
        // contacts were made for the old compound.
        if (b.inWorld) _world->removeRigidBody(rb);
        b.inWorld = false;
    }
    // Gathering from _colliders gives the children registration order, whatever order they were
    // attached in.
    b.children.clear();
    for (auto& c : _colliders)
        if (c->body == &b) b.children.push_back(c.get());

    const btVector3 com = CentreOfMass(b);
    b.com = com;

    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
    for (ColliderProxy* c : b.children) {
        btTransform t = c->localInBody;
        // Bullet takes a compound's origin as the centre of mass, so every child is shifted by it.
        t.setOrigin(t.getOrigin() - com);
        c->indexInBody = compound->getNumChildShapes();
        compound->addChildShape(t, c->shape.get());
    }
    const float mass = std::max(owner.mass, 1e-6f);
    const btVector3 inertia = InertiaOf(b, *compound, mass);
    if (!rb) {
        // There is no motion state: poses are set directly here and read back in WriteBack.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        b.body = std::make_unique<btRigidBody>(info);
        rb = b.body.get();
        rb->setUserPointer(&b);
    } else {
        rb->setCollisionShape(compound.get());
    }
    // This frees the old compound, so the body must already point at the new one.
    b.compound = std::move(compound);

    const bool kinematic = owner._isKinematic;
    int flags = rb->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb->setCollisionFlags(flags);
    // Without this flag, adding the body to the world would overwrite its gravity with the world's
    // and defeat useGravity.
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
    // Step applies drag itself, so Bullet's damping stays off.
    rb->setDamping(0.f, 0.f);
    const Transform& t = owner.transform();
    btTransform pose = PoseOf(t);
    // The Bullet body sits at the centre of mass: an unrotated object at (5, 0, 0) with com (0, 1,
    // 0) gets (5, 1, 0). WriteBack undoes this shift.
    pose.setOrigin(pose * com);
    rb->setCenterOfMassTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between this pose and the world
    // pose, so they are made equal or the rebuild would look like a sudden push.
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
    b.posesDirty = false;
    b.kinematicInWorld = kinematic;
    b.massInWorld = owner.mass;
    b.version = t.Version();
    // Joint frames are relative to the centre of mass; the new number tells SyncJoint to make its
    // constraints again.
    ++b.generation;
}

// A child that moved against its body (a spinning rotor hub, a turning turret, a truck's rocking load)
// keeps its place in the compound: its transform is replaced there, with no new shape and no trip out of the
// world (which would also drop the body's contacts and rebuild its joints). False when the compound no
// longer matches the children, which then takes the full rebuild.
bool PhysicsWorld::UpdateChildPoses(BodyProxy& b) {
    btCompoundShape& compound = *b.compound;
    if (compound.getNumChildShapes() != static_cast<int>(b.children.size())) return false;
    for (const ColliderProxy* c : b.children)
        if (c->indexInBody < 0 || c->indexInBody >= compound.getNumChildShapes() ||
            compound.getChildShape(c->indexInBody) != c->shape.get())
            return false;
    // The children's poses come from world transforms, so a body far from the origin sees its centre wander
    // by float noise (~1e-5 m at 100 m) as its parts turn; under a millimetre the old centre stands (the
    // children themselves still land exactly where they are).
    const btVector3 com = CentreOfMass(b);
    const bool comMoved = (com - b.com).length2() > 1e-6f;
    if (comMoved) b.com = com;
    for (ColliderProxy* c : b.children) {
        btTransform t = c->localInBody;
        t.setOrigin(t.getOrigin() - b.com);
        // The false puts off the compound's bounds, which are computed once after the loop instead
        // of once per child.
        compound.updateChildTransform(c->indexInBody, t, false);
    }
    compound.recalculateLocalAabb();
    btRigidBody* rb = b.body.get();
    if (!b.kinematicInWorld && !b.children.empty()) ApplyMass(b);
    if (comMoved) {
        // The body's frame sits at the centre of mass: move it so the object's own frame stays put.
        btTransform pose = PoseOf(b.owner->transform());
        pose.setOrigin(pose * b.com);
        if (b.kinematicInWorld)
            rb->setWorldTransform(pose);
        else
            rb->setCenterOfMassTransform(pose);
        rb->setInterpolationWorldTransform(pose);
    }
    if (b.inWorld) _world->updateSingleAabb(rb);
    b.posesDirty = false;
    return true;
}

void PhysicsWorld::SyncBody(BodyProxy& b) {
    Rigidbody& owner = *b.owner;
    // The order matters: UpdateChildPoses changes the compound, so it runs only when nothing else
    // already calls for a rebuild. If it succeeds, the checks below still follow.
    if (b.shapeDirty || !b.body || owner._isKinematic != b.kinematicInWorld ||
        (b.posesDirty && !UpdateChildPoses(b))) {
        RebuildBody(b);
        return;
    }
    btRigidBody* rb = b.body.get();
    if (!b.kinematicInWorld) {
        if (owner.mass != b.massInWorld) ApplyMass(b);
        // Set on every sync, so a change to gravity or useGravity needs no flag of its own.
        rb->setGravity(owner.useGravity ? ToBt(gravity) : btVector3(0.f, 0.f, 0.f));
    }
    // WriteBack records the version after writing a pose, so a difference here does not come from
    // the simulation's own write.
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
        // Closing the gap to the interpolation pose keeps a kinematic teleport from being read as
        // velocity. A move through Step leaves the gap open for the opposite reason.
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

// The order is fixed: colliders mark their bodies dirty, bodies are then rebuilt and raise their
// generation, and joints come last because they need finished bodies.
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
void PhysicsWorld::DropConstraint(JointProxy& j) {
    // The world holds a plain pointer to the constraint, so it is removed there before being
    // freed.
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
    // An empty connectedBody is fine and joins the body to the world. A connected body that is not
    // built yet, or is the joint's own, leaves nothing to join.
    if (!a || !a->body || (other && (!b || !b->body)) || a == b) {
        if (!own && !j.warned) {
            LogWarning("Joint on '" + joint.gameObject().name +
                       "': no Rigidbody on its object, nothing is joined");
            j.warned = true;
        }
        DropConstraint(j);
        return;
    }
    // The constraint is kept while both ends are the same bodies in the same build. A new
    // generation means the frames below are out of date.
    if (j.constraint && j.a == a && j.b == b && j.generationA == a->generation &&
        (!b || j.generationB == b->generation))
        return;
    DropConstraint(j);
    const Transform& t = joint.transform();
    // Anchor and axis are taken to world space first and then into each body's centre of mass
    // frame: with the centre at (5, 1, 0), unrotated, an anchor at (5, 2, 0) becomes (0, 1, 0).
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
            // With a single body, Bullet pins the other side to where it is in the world now.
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
    // Bullet's argument says whether to disable collisions between the two bodies, hence the
    // negation.
    _world->addConstraint(j.constraint.get(), !joint.enableCollision);
    j.a = a;
    j.b = b;
    j.generationA = a->generation;
    j.generationB = b ? b->generation : 0;
}

}  // namespace engine::detail
