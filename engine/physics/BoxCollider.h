#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, in the object's local axes.
class BoxCollider final : public Collider {
public:
    Vec3 size{1.f};

    detail::WorldShape WorldShape() const override;
    std::array<float, 8> ShapeValues() const override {
        return {center.x, center.y, center.z, size.x, size.y, size.z, isTrigger ? 1.f : 0.f, 0.f};
    }
};

}  // namespace engine
