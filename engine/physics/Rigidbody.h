#pragma once
#include "engine/math/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

namespace detail {
struct BodyProxy;
class PhysicsWorld;
}  // namespace detail

// A simulated body. Its colliders are those on its object and on children without a Rigidbody of their own.
// Simulated bodies write their pose to the transform after each step; kinematic ones follow the transform.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    // Read before every step; change them at any time.
    float mass = 1.f;
    float drag = 0.f;  // per second: velocity *= 1 / (1 + drag * dt)
    float angularDrag = 0.05f;
    bool useGravity = true;

    bool isKinematic() const { return _isKinematic; }
    // Takes effect at once: a force added right after turning the body dynamic acts on it.
    void SetKinematic(bool kinematic);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const Vec3& w);

    Vec3 position() const;  // of the object's origin, as the body sees it
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Nothing beyond `radius`; otherwise force x (1 - distance / radius) from the centre (lowered by
    // `upwardsModifier` along y for the direction only) towards the body's collider point nearest the centre,
    // applied there. Radius 0: the full force at any distance. With the centre inside the body, or no active
    // collider, the centre of mass stands in for that point.
    void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    // Moves the body to a pose during the next step (a kinematic body pushes what it meets on the way).
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

private:
    friend class detail::PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void ApplyLinear(const Vec3& amount, const Vec3* at, ForceMode mode);

    bool _isKinematic = false;
    Vec3 _velocity{0.f};  // kept while the body is out of the world
    Vec3 _angularVelocity{0.f};
    detail::BodyProxy* _proxy = nullptr;
};

}  // namespace engine
