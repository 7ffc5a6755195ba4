/*
 * Passes a component's calls on to the lifecycle, the type index and the routine scheduler,
 * keeping only its own enabled flag here.
 */
#include "engine/scene/Component.h"

#include "engine/scene/ComponentIndex.h"
#include "engine/scene/Lifecycle.h"

namespace engine {

// Has no effect if destruction already unindexed the component; otherwise its bucket would keep a
// dangling pointer.
Component::~Component() { ComponentIndex::Remove(this); }

Transform& Component::transform() const { return _gameObject->transform(); }

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // Must follow the store: the lifecycle reads the new flag to choose OnEnable or OnDisable.
    Lifecycle::ComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _gameObject && _gameObject->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Deactivation stops routines, so an inactive object may not start one either.
    if (!_gameObject || !_gameObject->activeInHierarchy() || _destroyed) return {};
    return Routines::Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { Routines::Stop(handle); }

void Component::StopAllRoutines() { Routines::StopAllOf(this); }

}  // namespace engine
