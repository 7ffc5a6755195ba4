/*
 * Turns drags into a smoothed camera rotation and links the camera to the weapon system. Drags and
 * the aiming calls only move the target angles; LateUpdate eases the current angles toward them
 * and writes the rotation, so a LookAt shows over the following frames. Start sets both pairs of
 * angles from the transform, which keeps the view from swinging at the beginning. In the angle
 * fields X is the yaw and Y the pitch, in degrees.
 */
#include "game/battle/CameraOrbit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/PropertyId.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/WeaponSystem.h"

namespace game {

namespace m = engine::math;

namespace {

// Engine Euler angles are 0..360; pitch is held to -180..180 so the limits mean what they say.
float Signed(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

}  // namespace

void CameraOrbit::Start() {
    engine::render::Shader::SetGlobalFloat(engine::render::PropertyId("_GlobalEmissive"), 1.f);
    const engine::Vec3 euler = transform().eulerAngles();
    currentRotationX = targetRotationX = euler.y;
    currentRotationY = targetRotationY = Signed(euler.x);
    engine::Time::SetTargetFrameRate(120);
}

// True while an eased angle trails its target by more than 0.1 degrees, so it can also hold after
// the finger lifts or after LookAt.
bool CameraOrbit::IsDrag() const {
    return std::fabs(targetRotationX - currentRotationX) > 0.1f ||
           std::fabs(targetRotationY - currentRotationY) > 0.1f;
}

void CameraOrbit::ApplyDelta(const engine::Vec2& delta) {
    // Movement of up to 0.1 pixels is ignored; 0.01 is that length squared.
    if (delta.x * delta.x + delta.y * delta.y <= 0.01f) return;
    targetRotationX += delta.x * sensitivity;
    // A positive delta.y lowers the pitch angle, which tilts the view up. Yaw has no limit.
    targetRotationY = std::clamp(targetRotationY - delta.y * sensitivity, yMinLimit, yMaxLimit);
}

void CameraOrbit::LateUpdate() {
    bool touchMoved = false;
    engine::Vec2 delta(0.f);
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch& touch = engine::Input::GetTouch(i);
        const auto remembered =
            std::find(_touchIdsStartedOnUi.begin(), _touchIdsStartedOnUi.end(), touch.fingerId);
        switch (touch.phase) {
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                if (remembered != _touchIdsStartedOnUi.end()) _touchIdsStartedOnUi.erase(remembered);
                break;
            case engine::TouchPhase::Moved:
                // A finger that began on the interface stays listed until it ends or is cancelled,
                // so sliding off the interface does not start a turn.
                if (remembered == _touchIdsStartedOnUi.end()) {
                    delta += touch.deltaPosition;
                    touchMoved = true;
                }
                break;
            case engine::TouchPhase::Began:
                if (engine::EventSystem::IsPointerOverUI(touch.fingerId) &&
                    remembered == _touchIdsStartedOnUi.end())
                    _touchIdsStartedOnUi.push_back(touch.fingerId);
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
    }
    // Touch wins over the mouse when a frame has both. Ten pixels of touch at the default factors
    // turn 10 * 0.5 * 0.5 = 2.5 degrees.
    if (touchMoved) {
        ApplyDelta(delta * mobileFactor);
    } else if (dragMouseButton >= 0 && dragMouseButton <= 2 &&
               engine::Input::GetMouseButton(dragMouseButton)) {
        ApplyDelta(engine::Input::mouseDelta());
    }
    // At 120 frames a second, 15 / 120 closes 0.125 of the gap. The clamp stops a long frame from
    // overshooting the target.
    const float t = engine::Clamp01(smoothSpeed * engine::Time::DeltaTime());
    currentRotationX += (targetRotationX - currentRotationX) * t;
    currentRotationY += (targetRotationY - currentRotationY) * t;
    transform().SetLocalRotation(m::Euler(currentRotationY, currentRotationX, 0.f));
}

void CameraOrbit::AimFromWorldPositionToward(const engine::Vec3& fromWorld, const engine::Vec3& worldPoint) {
    engine::Vec3 d = worldPoint - fromWorld;
    if (m::SqrMagnitude(d) < 1e-6f) return;
    d = m::Normalize(d);
    // LateUpdate writes a local rotation, so the direction has to be in the parent's space.
    if (const engine::Transform* parent = transform().parent()) d = parent->InverseTransformDirection(d);
    targetRotationX = std::atan2(d.x, d.z) * 57.29578f;
    // Rounding can leave d.y just past 1, where asin gives NaN, hence the inner clamp. Looking up
    // is a negative pitch, hence the minus.
    targetRotationY = std::clamp(-std::asin(std::clamp(d.y, -1.f, 1.f)) * 57.29578f, yMinLimit, yMaxLimit);
}

void CameraOrbit::LookAt(const engine::Vec3& worldPoint) {
    AimFromWorldPositionToward(transform().position(), worldPoint);
}

void PlayerController::Awake() {
    if (!cameraController.Get()) cameraController = GetComponentInChildren<CameraOrbit>(false);
    if (!playerCamera.Get()) playerCamera = GetComponentInChildren<engine::render::Camera>(false);
    if (!weaponSystem.Get()) weaponSystem = GetComponent<game::WeaponSystem>();
    game::WeaponSystem* weapons = weaponSystem.Get();
    engine::render::Camera* camera = playerCamera.Get();
    if (!weapons || !camera) return;
    engine::Transform* point = camera->transform().Find("FirePoint");
    if (!point) {
        engine::GameObject& created = engine::GameObject::Create("FirePoint", &camera->transform());
        created.transform().SetLocalPosition(engine::Vec3(0.f));
        created.transform().SetLocalRotation(m::Identity());
        point = &created.transform();
    }
    // References already set are kept; only empty ones are filled.
    if (!weapons->firePoint.Get()) weapons->firePoint = point;
    if (!weapons->playerCamera.Get()) weapons->playerCamera = camera;
}

}  // namespace game
