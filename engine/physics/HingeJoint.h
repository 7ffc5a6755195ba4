#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// Turns about `axis` only, optionally between two angles (degrees).
class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    float minAngle = -45.f;
    float maxAngle = 45.f;
};

}  // namespace engine
