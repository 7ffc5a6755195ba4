#pragma once
#include <array>
#include <memory>

#include "engine/math/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderProxy;
struct WorldShape;
class PhysicsWorld;
}  // namespace detail

// Base of the shapes the physics world collides and queries. The object's layer is the collider's layer; the
// transform's world scale applies to the shape. Colliders on a Rigidbody's object, or on its children that
// have no Rigidbody of their own, move with that body.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{0.f};  // in the object's local space

    // The nearest enabled Rigidbody on this object or its ancestors; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    int layer() const;
    virtual Bounds bounds() const;
    // The point of this collider nearest to `point`; a point inside a convex collider is its own answer.
    virtual Vec3 ClosestPoint(const Vec3& point) const;

    // The shape placed in the world from the transform as it is now.
    virtual detail::WorldShape WorldShape() const = 0;
    // The authored values that make up the shape; the world compares them before each step and query.
    virtual std::array<float, 8> ShapeValues() const = 0;

protected:
    Collider() = default;
    // Called when a shape field changed at run time through a setter that knows it.
    void MarkShapeChanged();

private:
    friend class detail::PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    detail::ColliderProxy* _proxy = nullptr;  // owned by the world while the collider is in it
};

}  // namespace engine
