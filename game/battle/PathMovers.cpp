/*
 * Moves objects along spline paths and turns timeline signals into movement, rotor spin and
 * animator triggers. A path mover stores one distance along its path: Update advances it, wraps or
 * clamps it to the path's length, and Place derives the pose from it. Signals to the unit follower
 * and the rotors only set a target speed, which Update then approaches at a steady rate.
 */
#include "game/battle/PathMovers.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/input/Input.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/battle/Health.h"
#include "game/battle/SplinePath.h"

namespace game {

namespace m = engine::math;

namespace {

// fmod keeps the sign of its first argument, so a negative remainder is lifted by one length: with
// a total of 10, 23 gives 3 and -3 gives 7. The total must be above zero, which the callers check
// first.
float Wrap(float distance, float total) {
    distance = std::fmod(distance, total);
    return distance < 0.f ? distance + total : distance;
}

}  // namespace

void SplinePathFollower::Awake() {
    std::vector<IEnemyRotationController*> controllers;
    gameObject().GetComponents<IEnemyRotationController>(controllers);
    _rotationController = controllers.empty() ? nullptr : controllers.front();
}

void SplinePathFollower::Start() {
    _health = GetComponent<game::Health>();
    const SplinePath* path = route.Get();
    // Leaving here keeps the target speed at 0, so a follower that gets its route only later
    // stands still until the start signal, even with moveOnStart.
    if (!path || !(path->TotalDistance() > 0.f)) return;
    _currentDistance = 0.f;
    if (moveOnStart) _targetMoveSpeed = moveSpeed;
    Place();
}

// Both speeds carry over to the new route; the object moves over to it on the next Update.
void SplinePathFollower::SetRoute(SplinePath* newRoute) {
    route = newRoute;
    _currentDistance = 0.f;
}

void SplinePathFollower::Update() {
    if (const game::Health* health = _health.Get(); health && health->IsDestroyed()) return;
    SplinePath* path = route.Get();
    if (!path || !(path->TotalDistance() > 0.f)) return;
    const float dt = engine::Time::DeltaTime();
    // With a speed of 5 and a ramp of 1.5 s the speed changes by 3.33 per second, so full speed
    // takes 1.5 s. A ramp time of 0.001 or less counts as 1 s, which also keeps the division
    // finite.
    const float ramp = moveRampTime > 0.001f ? moveRampTime : 1.f;
    _currentMoveSpeed = engine::MoveTowards(_currentMoveSpeed, _targetMoveSpeed, moveSpeed / ramp * dt);
    _currentDistance += _currentMoveSpeed * dt;
    const float total = path->TotalDistance();
    if (path->Loop()) _currentDistance = Wrap(_currentDistance, total);
    _currentDistance = std::clamp(_currentDistance, 0.f, total);
    Place();
}

void SplinePathFollower::Place() {
    SplinePath* path = route.Get();
    if (!path) return;
    transform().SetPosition(path->GetPointByDistance(_currentDistance));
    if (const IEnemyRotationController* c = _rotationController.Get(); c && c->IsControllingRotation())
        return;
    const engine::Vec3 tangent = path->GetTangentByDistance(_currentDistance, 0.01f);
    // Dropping y keeps the unit upright. On a nearly vertical stretch the flat part is too short
    // to give a heading, so the last rotation stays.
    if (tangent.x * tangent.x + tangent.z * tangent.z > 0.01f)
        transform().SetRotation(m::LookRotation(engine::Vec3(tangent.x, 0.f, tangent.z), m::kUp));
}

void SplinePathFollower::OnTimelineSignal(std::string_view signalKey) {
    if (signalKey.empty()) return;
    if (signalKey == signalMoveStart) _targetMoveSpeed = moveSpeed;
    if (signalKey == signalMoveStop) _targetMoveSpeed = 0.f;
}

void SplineFollower::Start() {
    if (!splinePath.Get()) splinePath = GetComponent<SplinePath>();
    if (!followTarget.Get()) followTarget = &transform();
    _currentDistance = 0.f;
    Place();
}

float SplineFollower::ReadInput() const {
    float input = 0.f;
    if (useKeyboard) {
        if (engine::Input::GetKey(engine::KeyCode::W) || engine::Input::GetKey(engine::KeyCode::Up))
            input += 1.f;
        if (engine::Input::GetKey(engine::KeyCode::S) || engine::Input::GetKey(engine::KeyCode::Down))
            input -= 1.f;
    }
    // The stick counts only while the keys give nothing, which includes W and S held together.
    if (useTouchOrStick && std::fabs(input) < 0.1f) input += engine::Input::GetLeftStick().y;
    return std::clamp(input, -1.f, 1.f);
}

void SplineFollower::Update() {
    SplinePath* path = splinePath.Get();
    if (!path || !(path->TotalDistance() > 0.f)) return;
    const float speed = autoMove ? moveSpeed : ReadInput() * moveSpeed;
    _currentDistance += speed * engine::Time::DeltaTime();
    const float total = path->TotalDistance();
    // restartAtEnd makes an open path jump between its ends in both directions: at length 20, 20.5
    // becomes 0.5 and -0.5 becomes 19.5.
    if (path->Loop() || restartAtEnd) _currentDistance = Wrap(_currentDistance, total);
    _currentDistance = std::clamp(_currentDistance, 0.f, total);
    Place();
}

void SplineFollower::Place() {
    SplinePath* path = splinePath.Get();
    engine::Transform* target = followTarget.Get();
    if (!path || !target) return;
    target->SetPosition(path->GetPointByDistance(_currentDistance));
    if (onlyMovePosition) return;
    const engine::Vec3 up = useWorldUp ? m::kUp : customUp;
    const engine::Vec3 tangent = path->GetTangentByDistance(_currentDistance, 0.01f);
    if (m::SqrMagnitude(tangent) > 1e-4f) target->SetRotation(m::LookRotation(tangent, up));
}

// restartAtEnd has no say here: on a length of 20, a distance of 25 becomes 5 on a looped path and
// 20 on an open one.
void SplineFollower::SetPositionByDistance(float distance) {
    SplinePath* path = splinePath.Get();
    if (!path || !(path->TotalDistance() > 0.f)) return;
    const float total = path->TotalDistance();
    _currentDistance = path->Loop() ? Wrap(distance, total) : std::clamp(distance, 0.f, total);
    Place();
}

void SplineFollower::SetNormalizedPosition(float normalized) {
    if (const SplinePath* path = splinePath.Get()) SetPositionByDistance(path->TotalDistance() * normalized);
}

void HelicopterVisual::Update() {
    if (propellers.empty()) return;
    const float dt = engine::Time::DeltaTime();
    const float spin = spinUpTime > 0.001f ? spinUpTime : 1.f;
    _currentRotationSpeed =
        engine::MoveTowards(_currentRotationSpeed, _targetRotationSpeed, propellerRotationSpeed / spin * dt);
    if (std::fabs(_currentRotationSpeed) < 0.001f) return;
    const engine::Vec3 axis = m::Normalize(rotationAxis);
    const engine::Quat turn = m::AngleAxis(_currentRotationSpeed * dt, axis);
    for (const auto& ref : propellers)
        if (engine::Transform* p = ref.Get()) p->SetLocalRotation(p->localRotation() * turn);
}

void HelicopterVisual::OnTimelineSignal(std::string_view signalKey) {
    if (signalKey.empty()) return;
    if (signalKey == signalPropellerStart) _targetRotationSpeed = propellerRotationSpeed;
    if (signalKey == signalPropellerStop) _targetRotationSpeed = 0.f;
}

// The first matching pair wins, and entries beyond the shorter list are ignored. A key paired with
// an empty name fires nothing, whereas an unpaired key is used as the trigger itself.
void SoldierAnimatorTimelineDriver::OnTimelineSignal(std::string_view signalKey) {
    engine::Animator* target = animator.Get();
    if (!target) target = GetComponent<engine::Animator>();
    if (!target || signalKey.empty()) return;
    const std::size_t pairs = std::min(timelineSignalKeys.size(), animatorTriggerNames.size());
    std::string_view trigger = signalKey;
    for (std::size_t i = 0; i < pairs; ++i) {
        if (timelineSignalKeys[i] == signalKey) {
            trigger = animatorTriggerNames[i];
            break;
        }
    }
    if (!trigger.empty()) target->SetTrigger(std::string(trigger));
}

void ProceduralTimelineDriver::OnTimelineSignal(std::string_view signalKey) {
    // The subclass hook runs before the event's listeners, and empty keys are passed on to both.
    OnTimelineSignalOverride(signalKey);
    onSignalReceived.Invoke(signalKey);
}

}  // namespace game
