/*
 * Combines a pause flag and a slow-motion request, both kept in statics, into the engine's time
 * scale and physics step; the setters change the stored requests and leave the writing to Apply.
 */
#include "game/time/TimeScaleOwner.h"

#include "engine/time/Time.h"

namespace game {

void TimeScaleOwner::Apply() {
    engine::Time::SetTimeScale(_paused ? 0.f : (_slowMotion ? _slowScale : 1.f));
    engine::Time::SetFixedDeltaTime(_slowMotion ? _slowFixedDeltaTime : _normalFixedDeltaTime);
}

void TimeScaleOwner::SetPaused(bool paused) {
    _paused = paused;
    Apply();
}

void TimeScaleOwner::BeginSlowMotion(float scale, float fixedDeltaTime) {
    // Saved only by the first request: a second one during slow motion would otherwise store the
    // slow step as the normal one.
    if (!_slowMotion) _normalFixedDeltaTime = engine::Time::FixedDeltaTime();
    _slowMotion = true;
    _slowScale = scale > 0.f ? scale : 1.f;
    _slowFixedDeltaTime = fixedDeltaTime > 0.f ? fixedDeltaTime : _normalFixedDeltaTime;
    Apply();
}

void TimeScaleOwner::EndSlowMotion() {
    if (!_slowMotion) return;
    _slowMotion = false;
    Apply();
}

void TimeScaleOwner::ResetToNormal() {
    // While slow, the engine holds the slow step, so the normal one saved earlier is kept.
    if (_slowMotion) {
        _slowMotion = false;
    } else {
        _normalFixedDeltaTime = engine::Time::FixedDeltaTime();
    }
    _paused = false;
    Apply();
}

void TimeScaleOwner::ResetStatics() {
    _paused = false;
    _slowMotion = false;
    _slowScale = 1.f;
    _normalFixedDeltaTime = _slowFixedDeltaTime = engine::Time::FixedDeltaTime();
}

}  // namespace game
