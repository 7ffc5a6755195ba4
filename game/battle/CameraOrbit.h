#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::render {
class Camera;
}

namespace game {

class WeaponSystem;

// Turns the view when the player drags (touch, or the chosen mouse button), with smoothing and a pitch
// limit. A touch that began over an interface element never turns it.
class CameraOrbit final : public engine::Component {
public:
    float sensitivity = 0.5f;  // degrees per pixel
    float mobileFactor = 0.5f;
    float yMinLimit = -80.f;
    float yMaxLimit = 80.f;
    float smoothSpeed = 15.f;
    int dragMouseButton = 1;  // 0 left, 1 right, 2 middle

    float targetRotationX = 0.f;
    float targetRotationY = 0.f;
    float currentRotationX = 0.f;
    float currentRotationY = 0.f;

    bool IsDrag() const;
    void LookAt(const engine::Vec3& worldPoint);
    void AimFromWorldPositionToward(const engine::Vec3& fromWorld, const engine::Vec3& worldPoint);

private:
    void Start() override;
    void LateUpdate() override;
    void ApplyDelta(const engine::Vec2& delta);

    std::vector<int> _touchIdsStartedOnUi;
};

// Wires the rig: the orbit, the camera and the weapon system, and the camera's "FirePoint".
class PlayerController final : public engine::Component {
public:
    engine::Ref<CameraOrbit> cameraController;
    engine::Ref<engine::render::Camera> playerCamera;
    engine::Ref<game::WeaponSystem> weaponSystem;

private:
    void Awake() override;
};

}  // namespace game
