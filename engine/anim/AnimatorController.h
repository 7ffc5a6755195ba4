#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/TransformAnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If / IfNot test a bool or trigger; the others compare a float or int parameter with the threshold.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.f;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const TransformAnimationClip> motion;  // none: the state poses nothing
    float speed = 1.f;
};

// A transition is taken when all its conditions hold (and, with an exit time, once the source state's
// normalised time reaches it); the poses cross-fade over `duration` seconds. Triggers it tests are consumed.
struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    float duration = 0.f;
    bool canTransitionToSelf = false;  // any-state transitions only
};

// A small state machine: parameters, states playing transform clips, transitions. Shared read-only by the
// animators that use it.
class AnimatorController {
public:
    int AddParameter(AnimatorParameter parameter);
    int AddTrigger(const std::string& name);
    int AddBool(const std::string& name, bool value = false);
    int AddFloat(const std::string& name, float value = 0.f);
    int AddInt(const std::string& name, int value = 0);
    int AddState(AnimatorState state);
    AnimatorTransition& AddTransition(int from, int to);
    AnimatorTransition& AddAnyStateTransition(int to);

    int defaultState = 0;

    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorState>& States() const { return _states; }
    const std::vector<AnimatorTransition>& Transitions() const { return _transitions; }
    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;

private:
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
};

}  // namespace engine
