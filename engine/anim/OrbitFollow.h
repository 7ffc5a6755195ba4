#pragma once
#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"

namespace engine {

// A value driven by game code or input, kept in its range: wrapped around it, or clamped to it.
struct InputAxis {
    float value = 0.f;
    float minimum = -180.f;
    float maximum = 180.f;
    bool wrap = true;

    float Validated() const;
};

// Places its object (a virtual camera) on an orbit around a target: `radius` behind the target, turned
// about world up by the horizontal axis (degrees) and pitched by the vertical axis (degrees, positive
// looks down from above), raised by `height`, and aims it at the target unless lookAtTarget is off.
// Steps in the animation phase, before the camera brains, in scaled game time.
class OrbitFollow final : public Component {
public:
    enum class BindingMode {
        WorldSpace,               // axis 0 is behind the target along world -Z
        LockToTargetWithWorldUp,  // axis 0 is behind the target along its own backward direction
    };

    Ref<Transform> target;
    Vec3 targetOffset{0.f};
    float radius = 10.f;
    float height = 0.f;
    InputAxis horizontalAxis{0.f, -180.f, 180.f, true};
    InputAxis verticalAxis{0.f, -10.f, 45.f, false};
    BindingMode bindingMode = BindingMode::WorldSpace;
    float positionDamping = 0.f;  // seconds to close about 99% of a gap; 0 follows at once
    bool lookAtTarget = true;

    // Where the orbit puts the camera now, before damping.
    Vec3 DesiredPosition() const;
    // The next step places the camera without damping.
    void SnapToTarget() { _snap = true; }

private:
    friend class Animation;
    void OnEnable() override;
    void OnDisable() override;
    void AnimationStep();

    bool _snap = true;
};

}  // namespace engine
