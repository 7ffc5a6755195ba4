/*
 * Runs the SDK's dependency check and keeps its outcome in static state. InitializeAsync starts
 * the check, its callback stores the answer through ApplyDependencyResult, and Complete then
 * releases those waiting on the shared task. GiveUpWaiting can end the wait first, after which an
 * answer goes to TakeLateAnswer instead.
 */
#include "game/analytics/AnalyticsSdkService.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {
using engine::platform::AnalyticsSdk;
using engine::platform::DependencyStatus;

}  // namespace

std::shared_ptr<engine::AsyncOperation> AnalyticsSdkService::InitializeAsync() {
    if (_initTask) return _initTask;
    _initTask = std::make_shared<engine::AsyncOperation>();
    // The callback keeps its own run's task, so an answer that arrives after a reset or a newer
    // start no longer matches _initTask and is dropped.
    auto task = _initTask;
    const auto startError =
        AnalyticsSdk::CheckAndFixDependenciesAsync([task](engine::platform::DependencyCheckOutcome o) {
            if (task != _initTask) return;  // reset meanwhile
            // Must stand before the completed test: giving up sets _initializationCompleted too,
            // and that test would swallow the late answer.
            if (_gaveUp) return TakeLateAnswer(o);
            if (_initializationCompleted) return;
            ApplyDependencyResult(o);
            Complete();
        });
    // A check that could not start still counts as a completed start-up, so waiting code is
    // released with the SDK not ready.
    if (startError) {
        engine::LogError("AnalyticsSdkService: не вдалося запустити перевірку залежностей: " + *startError);
        _status = DependencyStatus::UnavailableOther;
        _isReady = false;
        _initializationCompleted = true;
        Complete();
    }
    return _initTask;
}

void AnalyticsSdkService::ApplyDependencyResult(const engine::platform::DependencyCheckOutcome& o) {
    if (o.faulted) {
        engine::LogError("AnalyticsSdkService: dependency check failed: " + o.error);
        _status = DependencyStatus::UnavailableOther;
        _isReady = false;
    } else if (o.status != DependencyStatus::Available) {
        _status = o.status;
        engine::LogError(std::string("AnalyticsSdkService: ") + engine::platform::ToString(o.status) +
                         " — SDK не готовий до використання");
        _isReady = false;
    } else {
        _status = DependencyStatus::Available;
        _app = AnalyticsSdk::DefaultInstance();
        _isReady = true;
    }
    _initializationCompleted = true;
}

void AnalyticsSdkService::GiveUpWaiting() {
    // Without a started check, or once an outcome is stored, there is nothing to give up, and a
    // real answer is not overwritten.
    if (_initializationCompleted || !_initTask) return;
    engine::platform::DependencyCheckOutcome o;
    o.faulted = true;
    o.error = "no answer in time";
    ApplyDependencyResult(o);
    _gaveUp = true;
    Complete();
}

// The start-up went on without the SDK; a good answer now still makes it ready, a bad one changes nothing.
void AnalyticsSdkService::TakeLateAnswer(const engine::platform::DependencyCheckOutcome& o) {
    // Clearing the flag lets one late answer through; a further one would stop at the completed
    // test in the callback.
    _gaveUp = false;
    if (!o.faulted && o.status == DependencyStatus::Available) {
        engine::Log("AnalyticsSdkService: the dependency check answered late: Available; the SDK is ready");
        _status = DependencyStatus::Available;
        _app = AnalyticsSdk::DefaultInstance();
        _isReady = true;
        return;
    }
    engine::LogWarning(std::string("AnalyticsSdkService: the dependency check answered late: ") +
                       (o.faulted ? o.error : engine::platform::ToString(o.status)) +
                       "; the SDK stays not ready");
    // After a fault, the UnavailableOther set by GiveUpWaiting stays.
    if (!o.faulted) _status = o.status;
}

void AnalyticsSdkService::Complete() {
    if (_initTask) _initTask->Complete();
}

void AnalyticsSdkService::ResetStaticsOnPlayMode() {
    _isReady = false;
    _initializationCompleted = false;
    _gaveUp = false;
    _status = DependencyStatus::UnavailableOther;
    _app.reset();
    _initTask.reset();
}

}  // namespace game
