/*
 * Keeps its object on a sphere around a centre and facing it. Drags change the wanted yaw and
 * pitch, the current angles chase those in LateUpdate, and the position is rebuilt from the
 * current angles. Start derives the angles from the placement in the scene, so the first frame
 * does not swing.
 */
#include "game/battle_ui/OrbitAroundTarget.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace game {

engine::Vec3 OrbitAroundTarget::Centre() const {
    if (engine::Transform* t = target.Get()) return t->position();
    return engine::Vec3(0.f);
}

void OrbitAroundTarget::Start() {
    const engine::Vec3 d = transform().position() - Centre();
    const float sqr = glm::dot(d, d);
    // Too near the centre there is no usable direction, so the preset angles stay.
    if (sqr > 0.001f) {
        const float len = std::sqrt(sqr);
        _yaw = glm::degrees(std::atan2(d.x, d.z));
        // Negative pitch means above the centre, matching the -sin(p) in LateUpdate: an offset of
        // (0, 5, 0) gives -90.
        _pitch = glm::degrees(std::asin(std::clamp(-d.y / std::max(len, 0.001f), -1.f, 1.f)));
    }
    _currentYaw = _yaw;
    _currentPitch = _pitch;
}

engine::Vec2 OrbitAroundTarget::ReadDrag() const {
    if (engine::Input::touchSupported()) {
        engine::Vec2 sum(0.f);
        bool moved = false;
        for (const engine::Touch& touch : engine::Input::touches()) {
            if (touch.phase != engine::TouchPhase::Moved) continue;
            sum += touch.deltaPosition;
            moved = true;
        }
        return moved ? sum * touchFactor : sum;
    }
    return engine::Input::GetMouseButton(0) ? engine::Input::mouseDelta() : engine::Vec2(0.f);
}

void OrbitAroundTarget::LateUpdate() {
    const engine::Vec2 delta = ReadDrag();
    // Compares squared length, so drags up to 0.1 pixels are ignored.
    if (glm::dot(delta, delta) > 0.01f) {
        _yaw += delta.x * sensitivity;
        _pitch = std::clamp(_pitch + delta.y * sensitivity, pitchMin, pitchMax);
    }
    // Capped at 1 so a long frame cannot overshoot: 12 * 0.1 s gives 1.2, used as 1.
    const float f = std::clamp(smoothSpeed * engine::Time::DeltaTime(), 0.f, 1.f);
    _currentYaw += (_yaw - _currentYaw) * f;
    _currentPitch += (_pitch - _currentPitch) * f;

    const float y = glm::radians(_currentYaw);
    const float p = glm::radians(_currentPitch);
    const engine::Vec3 c = Centre();
    transform().SetPosition(
        c + distance * engine::Vec3(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p)));
    transform().LookAt(c);
}

}  // namespace game
