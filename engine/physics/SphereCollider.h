#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; a non-uniform scale takes its largest axis.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;

    detail::WorldShape WorldShape() const override;
    std::array<float, 8> ShapeValues() const override {
        return {center.x, center.y, center.z, radius, 0.f, 0.f, isTrigger ? 1.f : 0.f, 0.f};
    }
};

}  // namespace engine
