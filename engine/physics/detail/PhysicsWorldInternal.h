/*
 * Turns a Bullet object or broadphase proxy back into the engine record behind its user pointer,
 * and reads the layer from that record's game object.
 */
#pragma once
// Helpers the physics world's source files share: what a Bullet object stands for.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {

// The cast from void is unchecked, so the user pointer must have been set from an Entry.
inline Entry* EntryOf(const btCollisionObject* o) {
    return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr;
}
inline Entry* EntryOf(const btBroadphaseProxy* p) {
    return p ? EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

inline int LayerOf(const Entry* e) {
    const GameObject& go = e->kind == Entry::Kind::Collider
                               ? static_cast<const ColliderProxy*>(e)->owner->gameObject()
                               : static_cast<const BodyProxy*>(e)->owner->gameObject();
    // The mask keeps the result in 0 to 31: layer 33 reads as 1.
    return go.layer & 31;
}

inline bool IsMesh(const Collider& c) { return dynamic_cast<const MeshCollider*>(&c) != nullptr; }

}  // namespace engine::detail
