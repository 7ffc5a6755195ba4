#pragma once
#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorld;
struct JointProxy;
}  // namespace detail

// Ties the Rigidbody on this object to `connectedBody`, or to the world when that is null. Anchor and axis
// are in this object's local space, taken from the poses at the moment the joint (re)builds.
class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0.f};
    Vec3 axis{1.f, 0.f, 0.f};
    bool enableCollision = false;  // between the two bodies

protected:
    Joint() = default;

private:
    friend class detail::PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    detail::JointProxy* _proxy = nullptr;
};

}  // namespace engine
