#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/battle/IEnemyTimelineReceiver.h"

namespace engine {
class Animator;
}

namespace game {

class Health;
class IEnemyRotationController;
class SplinePath;

// Drives a unit along its route with a speed ramp, started and stopped by timeline signals; faces along the
// path (upright) unless a rotation controller on the object has the rotation. Frozen once its health dies.
class SplinePathFollower : public engine::Component, public IEnemyTimelineReceiver {
public:
    engine::Ref<SplinePath> route;
    float moveSpeed = 5.f;
    float moveRampTime = 1.5f;
    bool moveOnStart = true;
    std::string signalMoveStart = "move_start";
    std::string signalMoveStop = "move_stop";

    void SetRoute(SplinePath* newRoute);
    void OnTimelineSignal(std::string_view signalKey) override;
    void OnTimelineSignalWithAlly(AllyUnit*) override {}

    float CurrentDistance() const { return _currentDistance; }
    float CurrentMoveSpeed() const { return _currentMoveSpeed; }

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void Place();

    float _currentDistance = 0.f;
    float _currentMoveSpeed = 0.f;
    float _targetMoveSpeed = 0.f;
    engine::Ref<game::Health> _health;
    engine::Ref<IEnemyRotationController> _rotationController;
};

// The enemies' path follower.
class EnemyController final : public SplinePathFollower {};

// A general path mover, driven automatically or by W/S, the arrow keys and the gamepad's stick.
class SplineFollower final : public engine::Component {
public:
    engine::Ref<SplinePath> splinePath;           // the path on its own object when empty
    engine::Ref<engine::Transform> followTarget;  // its own object when empty
    float moveSpeed = 5.f;
    bool onlyMovePosition = true;
    bool useWorldUp = true;
    engine::Vec3 customUp{0.f, 1.f, 0.f};
    bool autoMove = false;
    bool restartAtEnd = true;
    bool useKeyboard = true;
    bool useTouchOrStick = true;

    float CurrentDistance() const { return _currentDistance; }
    SplinePath* Spline() const { return splinePath.Get(); }
    void SetPositionByDistance(float distance);
    void SetNormalizedPosition(float normalized);

private:
    void Start() override;
    void Update() override;
    void Place();
    float ReadInput() const;

    float _currentDistance = 0.f;
};

// Rotor spin with spin-up and spin-down on timeline signals.
class HelicopterVisual final : public engine::Component, public IEnemyTimelineReceiver {
public:
    std::vector<engine::Ref<engine::Transform>> propellers;
    float propellerRotationSpeed = 720.f;      // degrees per second
    engine::Vec3 rotationAxis{0.f, 0.f, 1.f};  // in each propeller's local space
    float spinUpTime = 1.5f;
    std::string signalPropellerStart = "propeller_start";
    std::string signalPropellerStop = "propeller_stop";

    void OnTimelineSignal(std::string_view signalKey) override;
    void OnTimelineSignalWithAlly(AllyUnit*) override {}
    float CurrentRotationSpeed() const { return _currentRotationSpeed; }

private:
    void Update() override;

    float _currentRotationSpeed = 0.f;
    float _targetRotationSpeed = 0.f;
};

// Turns timeline signals into animator triggers (a key maps to its paired name, else to itself).
class SoldierAnimatorTimelineDriver final : public engine::Component, public IEnemyTimelineReceiver {
public:
    engine::Ref<engine::Animator> animator;  // the animator on its object when empty
    std::vector<std::string> timelineSignalKeys;
    std::vector<std::string> animatorTriggerNames;

    void OnTimelineSignal(std::string_view signalKey) override;
    void OnTimelineSignalWithAlly(AllyUnit*) override {}
};

// Hands timeline signals to an editor-wired event, and to subclasses.
class ProceduralTimelineDriver : public engine::Component, public IEnemyTimelineReceiver {
public:
    engine::Event<std::string_view> onSignalReceived;

    void OnTimelineSignal(std::string_view signalKey) override;
    void OnTimelineSignalWithAlly(AllyUnit*) override {}

protected:
    virtual void OnTimelineSignalOverride(std::string_view /*signalKey*/) {}
};

}  // namespace game
