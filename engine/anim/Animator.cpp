/*
 * Turns parameter values into a chosen state and that state's clip into a pose. Advance drives it:
 * it checks that the runtime data belongs to the present controller, moves the clocks, looks for a
 * transition when no cross-fade is running, and then writes the pose. The setters and Play only
 * change stored values, so their effect on the transforms shows at the next Advance. The entries
 * of _values run parallel to the controller's parameter list, and _next is negative unless a
 * cross-fade is in progress.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// The result is above zero even without a motion, so callers can divide by it: with a 2 second
// clip, a clock of 3 is a normalised time of 1.5.
float StateLength(const AnimatorState& s) {
    const float len = s.motion ? s.motion->Length() : 0.f;
    return len > 0.f ? len : 1.f;  // an empty state lasts a second, for exit times
}

// Only the time handed to the clip goes through WrapTime; the state's own clock keeps growing, so
// exit times above 1 can be reached.
float SampleTime(const AnimatorState& s, float t) { return s.motion ? s.motion->WrapTime(t) : 0.f; }

}  // namespace

// The first enable does not reset, so parameters set before it survive. After a disable, values
// set while disabled are dropped here unless keepStateOnDisable is on.
void Animator::OnEnable() {
    Animation::Register(this);
    if (_wasDisabled && !keepStateOnDisable) ResetToDefaults();
}

void Animator::OnDisable() {
    _wasDisabled = true;
    Animation::Unregister(this);
}

void Animator::ResetToDefaults() {
    // Recorded before the null check, so a missing controller also counts as handled and is not
    // reset again on each call.
    _initializedFor = controller;
    _values.clear();
    _targets.clear();
    _current = -1;
    _next = -1;
    _currentTime = _nextTime = _transitionElapsed = _transitionDuration = 0.f;
    if (!controller) return;
    // Each parameter type pushes exactly one value, in list order; that is what lets an index from
    // FindParameter address _values.
    for (const AnimatorParameter& p : controller->Parameters()) {
        switch (p.type) {
            case AnimatorParameterType::Float:
                _values.push_back(p.defaultFloat);
                break;
            case AnimatorParameterType::Int:
                _values.push_back(static_cast<float>(p.defaultInt));
                break;
            case AnimatorParameterType::Bool:
                _values.push_back(p.defaultBool ? 1.f : 0.f);
                break;
            case AnimatorParameterType::Trigger:
                _values.push_back(0.f);
                break;
        }
    }
    const int count = static_cast<int>(controller->States().size());
    // With 3 states, a defaultState of 7 starts in state 2 and -1 starts in state 0. With no
    // states _current stays -1.
    if (count > 0) _current = std::clamp(controller->defaultState, 0, count - 1);
}

// Compares pointers, so assigning another controller resets everything at the next use. False
// means there is no state to index. The parameter setters ignore the result because a controller
// without states can still have parameters.
bool Animator::EnsureInitialized() {
    if (controller != _initializedFor) ResetToDefaults();
    return controller && _current >= 0;
}

// After a controller swap _values still has the old layout, so this gives -1 without a warning
// until a setter, Play or Advance reinitialises. The const getters cannot do that themselves and
// return false or zero meanwhile.
int Animator::ParameterIndex(const std::string& name, AnimatorParameterType expected) const {
    if (!controller || controller != _initializedFor) return -1;
    const int index = controller->FindParameter(name);
    if (index < 0) {
        LogTo(LogLevel::Warning, "anim",
              "Animator '" + gameObject().name + "': parameter '" + name + "' does not exist");
        return -1;
    }
    const AnimatorParameterType actual = controller->Parameters()[static_cast<std::size_t>(index)].type;
    if (actual != expected) {
        LogTo(LogLevel::Warning, "anim",
              "Animator '" + gameObject().name + "': parameter '" + name + "' has another type");
        return -1;
    }
    return index;
}

// The trigger stays set until a taken transition that tests it clears it, or until a reset. One
// set during a cross-fade therefore waits for it to end.
void Animator::SetTrigger(const std::string& name) {
    EnsureInitialized();
    const int i = ParameterIndex(name, AnimatorParameterType::Trigger);
    if (i >= 0) _values[static_cast<std::size_t>(i)] = 1.f;
}
void Animator::ResetTrigger(const std::string& name) {
    EnsureInitialized();
    const int i = ParameterIndex(name, AnimatorParameterType::Trigger);
    if (i >= 0) _values[static_cast<std::size_t>(i)] = 0.f;
}
void Animator::SetBool(const std::string& name, bool value) {
    EnsureInitialized();
    const int i = ParameterIndex(name, AnimatorParameterType::Bool);
    if (i >= 0) _values[static_cast<std::size_t>(i)] = value ? 1.f : 0.f;
}
void Animator::SetFloat(const std::string& name, float value) {
    EnsureInitialized();
    const int i = ParameterIndex(name, AnimatorParameterType::Float);
    if (i >= 0) _values[static_cast<std::size_t>(i)] = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    EnsureInitialized();
    const int i = ParameterIndex(name, AnimatorParameterType::Int);
    if (i >= 0) _values[static_cast<std::size_t>(i)] = static_cast<float>(value);
}
bool Animator::GetBool(const std::string& name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Bool);
    return i >= 0 && _values[static_cast<std::size_t>(i)] != 0.f;
}
float Animator::GetFloat(const std::string& name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Float);
    return i >= 0 ? _values[static_cast<std::size_t>(i)] : 0.f;
}
int Animator::GetInteger(const std::string& name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Int);
    return i >= 0 ? static_cast<int>(_values[static_cast<std::size_t>(i)]) : 0;
}
// Asks the controller directly, so it works before initialisation and logs nothing for an unknown
// name.
bool Animator::HasParameter(const std::string& name) const {
    return controller && controller->FindParameter(name) >= 0;
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    if (!EnsureInitialized()) return;
    const int state = controller->FindState(stateName);
    if (state < 0) {
        LogTo(LogLevel::Warning, "anim",
              "Animator '" + gameObject().name + "': no state '" + stateName + "'");
        return;
    }
    _current = state;
    // For a 2 second clip, a normalizedTime of 0.5 sets the clock to 1 second.
    _currentTime = normalizedTime * StateLength(controller->States()[static_cast<std::size_t>(state)]);
    // Drops a running cross-fade; its elapsed time and duration are set afresh when the next one
    // starts.
    _next = -1;
}

std::string Animator::CurrentStateName() const {
    // After a controller swap _current may still be an index into the old state list, hence the
    // upper bound check.
    if (!controller || _current < 0 || _current >= static_cast<int>(controller->States().size())) return {};
    return controller->States()[static_cast<std::size_t>(_current)].name;
}

float Animator::CurrentNormalizedTime() const {
    if (!controller || _current < 0 || _current >= static_cast<int>(controller->States().size())) return 0.f;
    return _currentTime / StateLength(controller->States()[static_cast<std::size_t>(_current)]);
}

// All conditions must hold and an unknown parameter fails the transition. With no conditions and
// no exit time it passes at once.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller->FindParameter(c.parameter);
        if (i < 0) return false;
        const float v = _values[static_cast<std::size_t>(i)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v != 0.f;
                break;
            case AnimatorConditionMode::IfNot:
                ok = v == 0.f;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    // Normalised time is not wrapped, so an exit time stays satisfied once passed: 0.9 on a 2
    // second clip holds from 1.8 seconds on. Any-state transitions use the current state's clock
    // too.
    if (t.hasExitTime && CurrentNormalizedTime() < t.exitTime) return false;
    return true;
}

// Clears just the triggers named by the taken transition, so others stay set for later
// transitions.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller->FindParameter(c.parameter);
        if (i >= 0 &&
            controller->Parameters()[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
            _values[static_cast<std::size_t>(i)] = 0.f;
    }
}

void Animator::AnimationStep() { Advance(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void Animator::Advance(float deltaSeconds) {
    if (!EnsureInitialized()) return;
    const auto& states = controller->States();
    // The animator's speed scales the clocks and the cross-fade, a state's speed only its own
    // clock. With speed 2, state speed 0.5 and a delta of 0.1, the clock moves 0.1 and the
    // cross-fade 0.2.
    const float dt = deltaSeconds * speed;
    const int count = static_cast<int>(states.size());

    // A cross-fade runs to its end before transitions are tested again, which is at the earliest
    // in the next call.
    if (_next >= 0) {
        _currentTime += dt * states[static_cast<std::size_t>(_current)].speed;
        _nextTime += dt * states[static_cast<std::size_t>(_next)].speed;
        _transitionElapsed += dt;
        if (_transitionElapsed >= _transitionDuration) {
            _current = _next;
            // The incoming state keeps the time it has already played, so its clip goes on without
            // a jump.
            _currentTime = _nextTime;
            _next = -1;
        }
    } else {
        // Moved before the tests, so an exit time reached in this step can fire in this step.
        _currentTime += dt * states[static_cast<std::size_t>(_current)].speed;
        // Any-state transitions are tested before the current state's own, each list in authored order.
        const AnimatorTransition* taken = nullptr;
        for (int pass = 0; pass < 2 && !taken; ++pass) {
            for (const AnimatorTransition& t : controller->Transitions()) {
                const bool fromAny = t.from == AnimatorTransition::kAnyState;
                // Pass 0 keeps the any-state transitions, pass 1 the rest.
                if ((pass == 0) != fromAny) continue;
                if (!fromAny && t.from != _current) continue;
                // Skipping bad targets keeps _current and _next usable as indices into the state
                // list.
                if (t.to < 0 || t.to >= count) continue;
                // Without this, a bool that stays true would restart its own target state at every
                // step.
                if (fromAny && t.to == _current && !t.canTransitionToSelf) continue;
                if (!ConditionsHold(t)) continue;
                taken = &t;
                break;
            }
        }
        if (taken) {
            ConsumeTriggers(*taken);
            // No duration means a cut: the new state starts at time 0 and is posed in this same
            // call.
            if (taken->duration <= 0.f) {
                _current = taken->to;
                _currentTime = 0.f;
            } else {
                _next = taken->to;
                _nextTime = 0.f;
                _transitionElapsed = 0.f;
                _transitionDuration = taken->duration;
            }
        }
    }
    ApplyPose();
}

// Caches transforms by binding path, where an empty path is the animator's own object. A cached
// reference that has become null is looked up again and replaced in its entry. Failed lookups are
// not stored, so a child added later is still found.
Transform* Animator::Resolve(const std::string& path) {
    for (auto& [p, ref] : _targets)
        if (p == path) {
            if (Transform* t = ref.Get()) return t;
            break;
        }
    Transform* t = path.empty() ? &transform() : transform().Find(path);
    if (!t) return nullptr;
    for (auto& entry : _targets)
        if (entry.first == path) {
            entry.second = t;
            return t;
        }
    _targets.emplace_back(path, Ref<Transform>(t));
    return t;
}

void Animator::ApplyPose() {
    const auto& states = controller->States();
    const AnimatorState& a = states[static_cast<std::size_t>(_current)];
    const AnimatorState* b = _next >= 0 ? &states[static_cast<std::size_t>(_next)] : nullptr;
    // Weight of the incoming state: 0.1 seconds into a 0.4 second cross-fade gives 0.25, leaving
    // 0.75 for the outgoing one.
    const float w =
        b && _transitionDuration > 0.f ? std::clamp(_transitionElapsed / _transitionDuration, 0.f, 1.f) : 0.f;

    // Gathers both clips' samples for a path before writing, so each of the first clip's bindings
    // that resolves is written once from the complete mix.
    auto apply = [&](const TransformAnimationClip& clip, float time, float weight,
                     const TransformAnimationClip* other, float otherTime, float otherWeight) {
        const auto& bindings = clip.Bindings();
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            Transform* t = Resolve(bindings[i].path);
            if (!t) continue;
            PoseAccumulator acc;
            acc.Add(clip.Sample(i, time), weight);
            if (other) {
                const auto& ob = other->Bindings();
                for (std::size_t j = 0; j < ob.size(); ++j)
                    if (ob[j].path == bindings[i].path) acc.Add(other->Sample(j, otherTime), otherWeight);
            }
            acc.ApplyTo(*t, t->localPosition(), t->localRotation(), t->localScale());
        }
    };

    const float ta = SampleTime(a, _currentTime);
    if (!b) {
        // A state without a motion writes nothing, so the transforms keep the pose they have.
        if (a.motion) apply(*a.motion, ta, 1.f, nullptr, 0.f, 0.f);
        return;
    }
    const float tb = SampleTime(*b, _nextTime);
    // Bindings of the outgoing clip mix with the incoming one's; those only the incoming clip has mix with
    // the current pose.
    if (a.motion) apply(*a.motion, ta, 1.f - w, b->motion.get(), tb, w);
    if (b->motion) {
        const auto& bindings = b->motion->Bindings();
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            bool shared = false;
            if (a.motion)
                for (const auto& ab : a.motion->Bindings()) shared = shared || ab.path == bindings[i].path;
            // The first pass has already mixed and written this path; a second write would blend
            // the incoming clip in twice.
            if (shared) continue;
            Transform* t = Resolve(bindings[i].path);
            if (!t) continue;
            PoseAccumulator acc;
            acc.Add(b->motion->Sample(i, tb), w);
            acc.ApplyTo(*t, t->localPosition(), t->localRotation(), t->localScale());
        }
    }
}

}  // namespace engine
