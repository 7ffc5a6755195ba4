/*
 * Finds points along a ray; distances are true lengths only while direction is normalised.
 */
#pragma once
#include "engine/math/MathTypes.h"

namespace engine::render {

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine::render
