#pragma once
#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}

namespace game {

// A drag-to-orbit viewer: circles its target (or the world origin) at a fixed distance, smoothed in game
// time.
class OrbitAroundTarget final : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float distance = 5.f;
    float pitchMin = -80.f;
    float pitchMax = 80.f;
    float sensitivity = 0.3f;  // degrees per pixel of drag
    float touchFactor = 0.7f;
    float smoothSpeed = 12.f;  // per second of game time

    void SetTarget(engine::Transform* newTarget) { target = newTarget; }
    float CurrentPitch() const { return _currentPitch; }
    float CurrentYaw() const { return _currentYaw; }

    float _yaw = 0.f;
    float _pitch = 0.f;

private:
    void Start() override;
    void LateUpdate() override;

    engine::Vec3 Centre() const;
    engine::Vec2 ReadDrag() const;

    float _currentYaw = 0.f;
    float _currentPitch = 0.f;
};

}  // namespace game
