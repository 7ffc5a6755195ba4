/*
 * Keeps the frame clock in static state: BeginFrame advances real and game time, then
 * FixedStepsDue tells how many fixed steps game time has room for, and each step runs between
 * BeginFixedStep and EndFixedStep.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

void Time::SetTimeScale(float scale) { _timeScale = scale > 0.f ? scale : 0.f; }

void Time::SetFixedDeltaTime(float dt) { _fixedDeltaTime = std::max(dt, 0.0001f); }

void Time::BeginFrame(double realDeltaSeconds) {
    ++_frameCount;
    const double real = std::max(realDeltaSeconds, 0.0);
    _unscaledDeltaTime = static_cast<float>(std::min(real, static_cast<double>(kMaximumDeltaTime)));
    // Real time is added uncapped. With 0.5 s and scale 2, _unscaledTime gains 0.5 but _time gains
    // 2/3.
    _unscaledTime += real;
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _time += _deltaTime;
}

int Time::FixedStepsDue() {
    // Catch up with game time, but never more than the maximum delta's worth of steps in one frame.
    const int cap = static_cast<int>(kMaximumDeltaTime / _fixedDeltaTime) + 1;
    int n = 0;
    while (_fixedTime + _fixedDeltaTime <= _time + 1e-9 && n < cap) {
        _fixedTime += _fixedDeltaTime;
        ++n;
    }
    // Drops the backlog: at 0.02 the cap is 17, so from 0 to 1.0 the steps reach 0.34 and
    // _fixedTime jumps to 0.98.
    if (n == cap) _fixedTime = std::max(_fixedTime, _time - _fixedDeltaTime);
    return n;
}

void Time::BeginFixedStep() {
    _inFixedStep = true;
    // Must not nest, or the frame's delta is lost.
    _savedDelta = _deltaTime;
    _deltaTime = _fixedDeltaTime;
}

void Time::EndFixedStep() {
    _inFixedStep = false;
    _deltaTime = _savedDelta;
}

void Time::Reset() {
    _deltaTime = _unscaledDeltaTime = 0.f;
    _time = _unscaledTime = _fixedTime = 0.0;
    _timeScale = 1.f;
    _frameCount = 0;
    _fixedDeltaTime = 0.02f;
    _inFixedStep = false;
    _targetFrameRate = -1;
}

}  // namespace engine
