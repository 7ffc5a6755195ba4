/*
 * Builds the lists an animator reads and finds entries by name. Parameters and states are
 * addressed by their position, and nothing here removes or reorders them, so an index stays valid
 * once returned. Name lookups scan from the front and give -1 when nothing matches.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

// Adding a name again replaces the type and defaults but keeps the index, so parameter names stay
// unique.
int AnimatorController::AddParameter(AnimatorParameter parameter) {
    const int existing = FindParameter(parameter.name);
    if (existing >= 0) {
        _parameters[static_cast<std::size_t>(existing)] = std::move(parameter);
        return existing;
    }
    _parameters.push_back(std::move(parameter));
    return static_cast<int>(_parameters.size()) - 1;
}

int AnimatorController::AddTrigger(const std::string& name) {
    return AddParameter({name, AnimatorParameterType::Trigger, 0.f, 0, false});
}
int AnimatorController::AddBool(const std::string& name, bool value) {
    return AddParameter({name, AnimatorParameterType::Bool, 0.f, 0, value});
}
int AnimatorController::AddFloat(const std::string& name, float value) {
    return AddParameter({name, AnimatorParameterType::Float, value, 0, false});
}
int AnimatorController::AddInt(const std::string& name, int value) {
    return AddParameter({name, AnimatorParameterType::Int, 0.f, value, false});
}

// Names are not checked for duplicates; FindState returns the first match.
int AnimatorController::AddState(AnimatorState state) {
    _states.push_back(std::move(state));
    return static_cast<int>(_states.size()) - 1;
}

// The reference points into a vector, so fill in the conditions and duration before adding another
// transition, which may move it.
AnimatorTransition& AnimatorController::AddTransition(int from, int to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    _transitions.push_back(std::move(t));
    return _transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(int to) {
    return AddTransition(AnimatorTransition::kAnyState, to);
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(const std::string& name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
