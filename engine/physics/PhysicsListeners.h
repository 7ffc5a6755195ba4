#pragma once
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// Implemented by components on a trigger's object (or its body's object), or on the object that enters one.
// Called after the physics step, never while the world is being stepped.
class ITriggerListener {
public:
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter(Collider& other) = 0;
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

// Implemented by components on a collider's object or its body's object; called after the step.
class ICollisionListener {
public:
    virtual ~ICollisionListener() = default;
    virtual void OnCollisionEnter(const Collision& collision) = 0;
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace engine
