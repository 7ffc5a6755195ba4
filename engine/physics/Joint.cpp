/*
 * Keeps a joint in the physics world while enabled; removal can repeat, since disabling,
 * destroying and the destructor each request it.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

Joint::~Joint() { detail::PhysicsWorld::Get().RemoveJoint(*this); }
void Joint::OnEnable() { detail::PhysicsWorld::Get().AddJoint(*this); }
void Joint::OnDisable() { detail::PhysicsWorld::Get().RemoveJoint(*this); }
void Joint::OnDestroy() { detail::PhysicsWorld::Get().RemoveJoint(*this); }

}  // namespace engine
