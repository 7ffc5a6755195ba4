#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along a local axis (0 = X, 1 = Y, 2 = Z); `height` includes both caps.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

    detail::WorldShape WorldShape() const override;
    std::array<float, 8> ShapeValues() const override {
        return {center.x,
                center.y,
                center.z,
                radius,
                height,
                static_cast<float>(direction),
                isTrigger ? 1.f : 0.f,
                0.f};
    }
};

}  // namespace engine
