#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"

namespace engine {

// Runs an AnimatorController on its object: parameters set by game code choose states by transition, and
// the current state's clip poses this object's transform and the children its clip names. Steps in the
// animation phase, in scaled game time unless `unscaledTime`. Disabling it freezes the pose; enabling it
// again starts from the default state with default parameters unless `keepStateOnDisable`.
class Animator final : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1.f;
    bool unscaledTime = false;
    bool keepStateOnDisable = false;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Jumps to a state now, without a transition.
    void Play(const std::string& stateName, float normalizedTime = 0.f);
    int CurrentState() const { return _current; }
    std::string CurrentStateName() const;
    float CurrentNormalizedTime() const;
    bool IsInTransition() const { return _next >= 0; }

    // Advances by `deltaSeconds` now (tests, tools); the animation phase calls it with the frame's delta.
    void Advance(float deltaSeconds);

private:
    friend class Animation;

    void OnEnable() override;
    void OnDisable() override;
    void AnimationStep();
    bool EnsureInitialized();
    void ResetToDefaults();
    int ParameterIndex(const std::string& name, AnimatorParameterType expected) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void ApplyPose();
    Transform* Resolve(const std::string& path);

    std::shared_ptr<const AnimatorController> _initializedFor;
    std::vector<float> _values;  // per parameter; bools and triggers as 0/1, ints exactly
    int _current = -1;
    float _currentTime = 0.f;
    int _next = -1;
    float _nextTime = 0.f;
    float _transitionElapsed = 0.f;
    float _transitionDuration = 0.f;
    bool _wasDisabled = false;
    std::vector<std::pair<std::string, Ref<Transform>>> _targets;
};

}  // namespace engine
