#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// How AddForce and its kin change a body: a force or acceleration acts over the next step; an impulse or a
// velocity change acts at once. Force and Impulse depend on mass, the other two don't.
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0.f};
    Vec3 extents{0.f};  // half the size

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }
    bool Contains(const Vec3& p) const;
    bool Intersects(const Bounds& other) const;
    void Encapsulate(const Bounds& other);
};

// A query's answer; pointers are valid for the caller's current call only.
struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  // the collider's transform
};

struct ContactPoint {
    Vec3 point{0.f};
    Vec3 normal{0.f};  // points from the other collider towards this one
    float separation = 0.f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision listener is told; describes the other party.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    GameObject* gameObject = nullptr;
    Vec3 relativeVelocity{0.f};
    Vec3 impulse{0.f};
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
