#pragma once
#include <vector>

#include "engine/anim/CameraBlend.h"
#include "engine/core/Event.h"
#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class VirtualCamera;

// Sits on the real camera's object and gives it (and the render::Camera there) the live virtual camera's
// pose and field of view each frame, blending when the live camera changes: from the pose shown at the change
// to the new camera's moving pose. Runs in the animation phase after every OrbitFollow, in scaled game time
// unless ignoreTimeScale.
class CameraBrain final : public Component {
public:
    CameraBlendDefinition defaultBlend;
    std::vector<CustomCameraBlend> customBlends;
    bool ignoreTimeScale = false;

    // Raised when the live camera changes: the new one and the previous one (either may be null).
    Event<VirtualCamera*, VirtualCamera*> cameraActivated;
    // Raised after the output was written, each frame that had a live camera.
    Event<CameraBrain&> cameraUpdated;

    VirtualCamera* ActiveVirtualCamera() const;
    bool IsBlending() const { return _blending; }
    float BlendWeight() const { return _blending ? _weight : 1.f; }
    Vec3 OutputPosition() const { return _position; }
    Quat OutputRotation() const { return _rotation; }
    float OutputFieldOfView() const { return _fieldOfView; }

    const CameraBlendDefinition& FindBlend(const VirtualCamera* from, const VirtualCamera* to) const;

private:
    friend class Animation;
    void OnEnable() override;
    void OnDisable() override;
    void AnimationStep();

    Ref<VirtualCamera> _live;
    bool _hasOutput = false;
    bool _blending = false;
    CameraBlendDefinition _blend;
    float _elapsed = 0.f;
    float _weight = 1.f;
    Vec3 _fromPosition{0.f};
    Quat _fromRotation{1.f, 0.f, 0.f, 0.f};
    float _fromFieldOfView = 60.f;
    Vec3 _position{0.f};
    Quat _rotation{1.f, 0.f, 0.f, 0.f};
    float _fieldOfView = 60.f;
};

}  // namespace engine
