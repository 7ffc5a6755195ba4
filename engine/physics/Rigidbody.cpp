/*
 * Ties the component to its Bullet body through _proxy. Setters and force methods get the body
 * from PhysicsWorld::Prepare and leave it alone when there is none or it is kinematic; reads of
 * velocity and pose fall back on stored values or the transform when no body exists. The linear
 * forces, explosions included, all end in ApplyLinear. MovePosition and MoveRotation only leave a
 * request in the proxy for the step to carry out.
 */
#include "engine/physics/Rigidbody.h"

#include <limits>

#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {

using detail::FromBt;
using detail::PhysicsWorld;
using detail::ToBt;

// RemoveBody is also called on disable and on destroy, so it must accept a body that has already
// left the world.
Rigidbody::~Rigidbody() { PhysicsWorld::Get().RemoveBody(*this); }

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(*this); }
void Rigidbody::OnDestroy() { PhysicsWorld::Get().RemoveBody(*this); }

// A real change of mode drops both stored velocities; setting the same mode again returns early
// and keeps them. The flag is written before the world is told, so code reached from that call
// sees the new mode.
void Rigidbody::SetKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    _velocity = Vec3(0.f);
    _angularVelocity = Vec3(0.f);
    PhysicsWorld::Get().SetKinematic(_proxy);
}

Vec3 Rigidbody::velocity() const {
    if (_proxy && _proxy->body) return FromBt(_proxy->body->getLinearVelocity());
    return _velocity;
}

// The value is stored even without a usable body. Bullet does not wake a sleeping body when its
// velocity is set, hence the activate call.
void Rigidbody::SetVelocity(const Vec3& v) {
    _velocity = v;
    if (btRigidBody* rb = PhysicsWorld::Get().Prepare(_proxy); rb && !_isKinematic) {
        rb->setLinearVelocity(ToBt(v));
        rb->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (_proxy && _proxy->body) return FromBt(_proxy->body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    _angularVelocity = w;
    if (btRigidBody* rb = PhysicsWorld::Get().Prepare(_proxy); rb && !_isKinematic) {
        rb->setAngularVelocity(ToBt(w));
        rb->activate(true);
    }
}

Vec3 Rigidbody::position() const {
    if (!_proxy || !_proxy->body) return transform().position();
    const btTransform& pose = _proxy->body->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off again. With com
    // (0, 1, 0), a quarter turn about z and the origin at (5, 0, 0), the offset becomes (-1, 0, 0)
    // and the object is at (6, 0, 0).
    return FromBt(pose.getOrigin() - pose.getBasis() * _proxy->com);
}

Quat Rigidbody::rotation() const {
    if (!_proxy || !_proxy->body) return transform().rotation();
    return FromBt(_proxy->body->getWorldTransform().getRotation());
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* rb = PhysicsWorld::Get().Prepare(_proxy)) return FromBt(rb->getCenterOfMassPosition());
    return transform().position();
}

void Rigidbody::ApplyLinear(const Vec3& amount, const Vec3* at, ForceMode mode) {
    btRigidBody* rb = PhysicsWorld::Get().Prepare(_proxy);
    if (!rb || _isKinematic) return;
    // Bullet keeps the inverse mass; the lower bound avoids a division by zero when that is 0.
    const float m = 1.f / std::max(rb->getInvMass(), std::numeric_limits<float>::min());
    // Bullet takes the point as an offset from the centre of mass; a zero offset adds no spin.
    const btVector3 rel = at ? ToBt(*at) - rb->getCenterOfMassPosition() : btVector3(0.f, 0.f, 0.f);
    btVector3 v = ToBt(amount);
    // The mass-independent modes are scaled by mass and fall through to their counterparts: an
    // acceleration of 2 on a mass of 4 becomes a force of 8.
    switch (mode) {
        case ForceMode::Acceleration:
            v *= m;
            [[fallthrough]];
        case ForceMode::Force:
            rb->applyForce(v, rel);
            break;
        case ForceMode::VelocityChange:
            v *= m;
            [[fallthrough]];
        case ForceMode::Impulse:
            rb->applyImpulse(v, rel);
            break;
    }
    rb->activate(true);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) { ApplyLinear(force, nullptr, mode); }

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    ApplyLinear(force, &position, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* rb = PhysicsWorld::Get().Prepare(_proxy);
    if (!rb || _isKinematic) return;
    const btVector3 t = ToBt(torque);
    // Force and Impulse go through the body's inertia; the other two add to the angular velocity
    // directly, so inertia has no say.
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(t);
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:  // the velocity this acceleration gives over one step
            rb->setAngularVelocity(rb->getAngularVelocity() + t * Time::FixedDeltaTime());
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + t);
            break;
    }
    rb->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    btRigidBody* rb = PhysicsWorld::Get().Prepare(_proxy);
    if (!rb || _isKinematic || radius < 0.f) return;
    Vec3 point(0.f);
    // Still infinite after the loop if there is no collider to measure; zero if the centre touches
    // or lies in one.
    float best = std::numeric_limits<float>::infinity();
    for (Collider* c : PhysicsWorld::Get().CollidersOf(_proxy)) {
        const Vec3 p = c->ClosestPoint(center);
        const float d = math::SqrMagnitude(p - center);
        if (d < best) {
            best = d;
            point = p;
        }
    }
    if (!(best > 0.f && best < std::numeric_limits<float>::infinity()))
        point = worldCenterOfMass();  // no collider, or the centre lies inside one
    const float distance = math::Distance(point, center);
    float scale = 1.f;
    if (radius > 0.f) {
        if (distance > radius) return;
        // At distance 2.5 with radius 10 the scale is 0.75; exactly at the radius it is 0 and the
        // call ends below. Radius 0 skips this and keeps 1.
        scale = 1.f - distance / radius;
    }
    // Lowering the centre tilts the push upwards without changing the falloff: a modifier of 4 and
    // a point 3 along x from the centre give the direction (0.6, 0.8, 0).
    const Vec3 from = center - Vec3(0.f, upwardsModifier, 0.f);
    const Vec3 dir = math::Normalize(point - from);
    if (math::SqrMagnitude(dir) == 0.f || scale <= 0.f) return;
    ApplyLinear(dir * (force * scale), &point, mode);
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!_proxy) {
        transform().SetPosition(p);
        return;
    }
    // A later call before the step replaces this request. Rotation has its own flag, so either can
    // be asked for alone.
    _proxy->hasMovePosition = true;
    _proxy->movePosition = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!_proxy) {
        transform().SetRotation(q);
        return;
    }
    _proxy->hasMoveRotation = true;
    _proxy->moveRotation = q;
}

void Rigidbody::Sleep() {
    btRigidBody* rb = PhysicsWorld::Get().Prepare(_proxy);
    if (!rb || _isKinematic) return;
    rb->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
    rb->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
    // The forced form sets the state even where setActivationState would leave it, as on a body
    // with deactivation disabled.
    rb->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (btRigidBody* rb = PhysicsWorld::Get().Prepare(_proxy); rb && !_isKinematic) {
        rb->forceActivationState(ACTIVE_TAG);
        // Also clears the time the body has spent at rest, so it does not drop straight back to
        // sleep.
        rb->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    return _proxy && _proxy->body && !_isKinematic && _proxy->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
