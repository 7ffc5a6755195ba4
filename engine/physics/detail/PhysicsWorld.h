#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/math/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
class Component;
class Joint;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

struct BodyProxy;

// What a Bullet collision object's user pointer points at.
struct Entry {
    enum class Kind { Collider, Body };
    explicit Entry(Kind k) : kind(k) {}
    Kind kind;
};

// The shape values that force a rebuild when they change; the pose is not among them.
struct ShapeKey {
    int kind = -1;
    Vec3 halfExtents{0.f};
    float radius = 0.f;
    float halfSegment = 0.f;
    int axis = 0;
    Vec3 scale{0.f};
    bool trigger = false;
    std::uint64_t meshVersion = 0;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderProxy : Entry {
    ColliderProxy() : Entry(Kind::Collider) {}
    Collider* owner = nullptr;
    const Transform* transform = nullptr;  // the owner's, kept to save a hop on every sync
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // set when the collider stands alone in the world
    BodyProxy* body = nullptr;                  // set when it is a child of a body's compound
    BodyProxy* attached = nullptr;              // the body it moves with, either way
    std::uint64_t version = ~0ull;
    std::array<float, 8> values{};
    ShapeKey key;
    btTransform localInBody = btTransform::getIdentity();  // shape pose in the body object's frame
    int indexInBody = -1;  // its child index in the body's compound, set by the body's rebuild
    bool inWorld = false;
};

struct BodyProxy : Entry {
    BodyProxy() : Entry(Kind::Body) {}
    Rigidbody* owner = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> children;
    btVector3 com{0.f, 0.f, 0.f};  // centre of mass in the object's frame
    std::uint64_t version = ~0ull;
    bool shapeDirty = true;   // the set of child shapes changed: the compound is built again
    bool posesDirty = false;  // only child poses moved: the compound is updated in place
    bool inWorld = false;
    bool kinematicInWorld = false;
    float massInWorld = -1.f;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vec3 movePosition{0.f};
    Quat moveRotation{1.f, 0.f, 0.f, 0.f};
    btVector3 velocityBeforeStep{0.f, 0.f, 0.f};
    bool written = false;
    std::uint32_t generation = 0;  // bumped by every rebuild; joints rebuild with their bodies
};

struct JointProxy {
    Joint* owner = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;
    std::uint32_t generationA = 0, generationB = 0;
    bool warned = false;
};

// Bullet's world and the bookkeeping between it and the scene's colliders and bodies.
class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    // Drops a collider's Bullet shape before its data changes; it is rebuilt at the next sync.
    void ReleaseShape(Collider& c);

    // Brings Bullet in line with the scene: attachments, shapes, poses.
    void Sync();
    // Before a query: every time, or once per frame when autoSyncTransforms is off.
    void SyncForQuery();
    // Syncs when `body` is not built yet; returns its Bullet body or null.
    btRigidBody* Prepare(BodyProxy* body);
    void SetKinematic(BodyProxy* body);
    void Step(float dt);
    void Reset();
    void InstallHook();

    // Settings.
    Vec3 gravity{0.f, -9.81f, 0.f};
    bool queriesHitTriggers = true;
    bool autoSyncTransforms = true;
    std::uint64_t _syncedTransformVersion = 0;
    std::array<std::uint32_t, 32> ignoreMatrix{};
    bool LayersCollide(int a, int b) const;

    // Queries (they sync first).
    struct Filter {
        int layerMask = ~0;
        bool hitTriggers = true;
        const Transform* ignore = nullptr;
        bool Accepts(const Collider& c) const;
    };
    bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, const Filter& f, RaycastHit* closest,
                 std::vector<RaycastHit>* all);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance, const Filter& f,
                    RaycastHit& hit);
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, const Filter& f);
    void OverlapSphere(const Vec3& center, float radius, const Filter& f, std::vector<Collider*>& out);
    std::vector<Collider*> CollidersOf(const BodyProxy* body) const;  // non-trigger ones, in creation order

    int ObjectCount() const;
    btDiscreteDynamicsWorld* World() const { return _world.get(); }

    // Collider of a Bullet hit: the object's own one, or the compound child at `childIndex`.
    static Collider* Resolve(const btCollisionObject* object, int childIndex);

private:
    PhysicsWorld() = default;
    void EnsureWorld();
    void DestroyWorld();
    void DetachCollider(ColliderProxy& c);
    void AttachCollider(ColliderProxy& c);
    void SyncCollider(ColliderProxy& c, bool recheck);
    void SyncBody(BodyProxy& b);
    void RebuildBody(BodyProxy& b);
    bool UpdateChildPoses(BodyProxy& b);
    void PlaceStandalone(ColliderProxy& c);
    void WriteBack();
    void SyncJoint(JointProxy& j);
    void DropConstraint(JointProxy& j);
    void CollectEvents();  // gathers the step's contacts, diffs the pairs, dispatches the events
    BodyProxy* FindBody(const Collider& c) const;

    struct PairState {
        std::uint64_t idA = 0, idB = 0;  // InstanceIds, idA < idB
        Ref<Collider> a, b;
        bool trigger = false;
        bool operator<(const PairState& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    };

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::vector<const btCollisionObject*> _overlapScratch;  // broadphase candidates of one overlap query

    std::vector<std::unique_ptr<ColliderProxy>> _colliders;  // in the order they entered
    std::vector<std::unique_ptr<BodyProxy>> _bodies;
    std::vector<std::unique_ptr<JointProxy>> _joints;
    std::vector<PairState> _pairs;  // touching pairs after the last step, sorted

    // The step's buffers, kept from step to step so that a steady step allocates nothing.
    struct ContactRecord {
        std::uint64_t idA = 0, idB = 0;  // InstanceIds of a and b, idA < idB
        std::size_t arrival = 0;         // keeps Bullet's order within a pair
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool touching = false;
        ContactPoint point;  // as seen from a
        Vec3 impulse{0.f};   // on a
        Vec3 velA{0.f}, velB{0.f};
    };
    struct PendingContact {
        Ref<Collider> self, other;
        bool trigger = false;
        bool enter = true;
        Collision info;
    };
    std::vector<ContactRecord> _contacts;
    std::vector<PairState> _nextPairs;
    std::vector<PendingContact> _pendingContacts;
    std::vector<Ref<Component>> _listeners;
    void GatherContacts();
    std::size_t DiffPairs(std::vector<PendingContact>& pending);
    void DispatchEvents(std::vector<PendingContact>& pending, std::size_t count);
    struct WriteOrder {
        int depth = 0;
        std::size_t index = 0;  // in _bodies
        BodyProxy* body = nullptr;
    };
    std::vector<WriteOrder> _writeOrder;
    bool _topologyDirty = true;
    bool _stepping = false;
    std::uint64_t _syncedFrame = ~0ull;
};

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace engine::detail
