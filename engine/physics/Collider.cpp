/*
 * Ties a collider's presence in the physics world to its enabled state and lifetime, and answers
 * shape questions from a WorldShape built afresh on each call.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// Removal may already have happened on disable or destroy, so RemoveCollider must accept a repeat.
// The derived shape is gone by now and can't be queried.
Collider::~Collider() { detail::PhysicsWorld::Get().RemoveCollider(*this); }

void Collider::OnEnable() { detail::PhysicsWorld::Get().AddCollider(*this); }
void Collider::OnDisable() { detail::PhysicsWorld::Get().RemoveCollider(*this); }
void Collider::OnDestroy() { detail::PhysicsWorld::Get().RemoveCollider(*this); }

void Collider::MarkShapeChanged() { detail::PhysicsWorld::Get().ReleaseShape(*this); }

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // A disabled body is passed over and the search goes on upwards.
        if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return rb;
    }
    return nullptr;
}

int Collider::layer() const { return gameObject().layer; }

Bounds Collider::bounds() const { return detail::BoundsOfShape(WorldShape()); }

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    return detail::ClosestPointOnShape(WorldShape(), point);
}

}  // namespace engine
