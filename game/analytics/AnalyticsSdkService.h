#pragma once
#include <memory>
#include <optional>

#include "engine/platform/AnalyticsSdk.h"
#include "engine/routine/AsyncOperation.h"

namespace game {

// Starts the analytics SDK once and keeps the outcome of its dependency check.
class AnalyticsSdkService {
public:
    // Starts the check once; later calls return the same pending start-up. Completes when the outcome has
    // been applied, whatever it was.
    static std::shared_ptr<engine::AsyncOperation> InitializeAsync();

    static bool IsReady() { return _isReady; }
    static bool InitializationCompleted() { return _initializationCompleted; }
    static engine::platform::DependencyStatus Status() { return _status; }
    static const std::optional<engine::platform::AnalyticsApp>& App() { return _app; }

    // Gives up on a check that has not answered: applied as a failed check (the start-up must not hang). An
    // answer that still comes is taken as it arrives; the start-up is not run again.
    static void GiveUpWaiting();

    static void ResetStaticsOnPlayMode();
    static void ApplyDependencyResult(const engine::platform::DependencyCheckOutcome& outcome);

private:
    static void Complete();
    static void TakeLateAnswer(const engine::platform::DependencyCheckOutcome& outcome);

    static inline bool _isReady = false;
    static inline bool _initializationCompleted = false;
    static inline bool _gaveUp = false;  // given up waiting; the check's answer may still come
    static inline engine::platform::DependencyStatus _status =
        engine::platform::DependencyStatus::UnavailableOther;
    static inline std::optional<engine::platform::AnalyticsApp> _app;
    static inline std::shared_ptr<engine::AsyncOperation> _initTask;
};

}  // namespace game
