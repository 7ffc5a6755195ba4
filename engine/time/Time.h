#pragma once
#include <cstdint>

namespace engine {

// The frame clock. DeltaTime = min(real delta, MaximumDeltaTime) x TimeScale.
class Time {
public:
    static float DeltaTime() { return _deltaTime; }
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    static double GameTime() { return _time; }
    static double UnscaledTime() { return _unscaledTime; }
    static float TimeScale() { return _timeScale; }
    static void SetTimeScale(float scale);
    static std::uint64_t FrameCount() { return _frameCount; }
    static float FixedDeltaTime() { return _fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt);
    static double FixedTime() { return _fixedTime; }
    static bool InFixedStep() { return _inFixedStep; }
    static int TargetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    static int RefreshRate() { return _refreshRate; }
    static void SetRefreshRate(int hz) { _refreshRate = hz > 0 ? hz : 60; }

    static constexpr float kMaximumDeltaTime = 1.f / 3.f;

    // Frame-loop side: starts a frame with the real time that passed since the last one.
    static void BeginFrame(double realDeltaSeconds);
    // Number of fixed steps this frame owes, and the bookkeeping of one.
    static int FixedStepsDue();
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();

private:
    static inline float _deltaTime = 0.f;
    static inline float _unscaledDeltaTime = 0.f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline float _timeScale = 1.f;
    static inline std::uint64_t _frameCount = 0;
    static inline float _fixedDeltaTime = 0.02f;
    static inline double _fixedTime = 0.0;
    static inline bool _inFixedStep = false;
    static inline float _savedDelta = 0.f;
    static inline int _targetFrameRate = -1;
    static inline int _refreshRate = 60;
};

}  // namespace engine
