#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// A ball joint for ragdoll limbs: swings off `axis` by at most the swing limits and twists about it by at
// most the twist limit (degrees).
class ConeTwistJoint final : public Joint {
public:
    float swingLimit1 = 45.f;
    float swingLimit2 = 45.f;
    float twistLimit = 20.f;
};

}  // namespace engine
