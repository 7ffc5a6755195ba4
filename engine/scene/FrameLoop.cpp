/*
 * Drives a frame by calling the clock, scene, lifecycle and routine layers in a fixed order, with
 * hooks run between them. Hooks sit in one map sorted by kind and then slot, so running a kind
 * means walking one contiguous range.
 */
#include "engine/scene/FrameLoop.h"

#include <map>
#include <utility>

#include "engine/core/MainThread.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

std::map<std::pair<int, int>, std::function<void()>>& Hooks() {
    static std::map<std::pair<int, int>, std::function<void()>> hooks;
    return hooks;
}

void Run(FrameLoop::Hook hook) {
    auto& hooks = Hooks();
    const int kind = static_cast<int>(hook);
    // Starts at the lowest slot of this kind, so slots must not be below -(1 << 30).
    for (auto it = hooks.lower_bound({kind, -(1 << 30)}); it != hooks.end() && it->first.first == kind; ++it)
        if (it->second) it->second();
}

}  // namespace

void FrameLoop::SetHook(Hook hook, int slot, std::function<void()> fn) {
    Hooks()[{static_cast<int>(hook), slot}] = std::move(fn);
}

void FrameLoop::ClearHooks() { Hooks().clear(); }

void FrameLoop::Boot() { StaticResetHooks::RunAll(); }

void FrameLoop::Tick(double realDeltaSeconds) {
    Time::BeginFrame(realDeltaSeconds);
    Run(Hook::Input);
    MainThread::Drain();
    SceneManager::ProcessPendingLoads();
    // Also moves new components into the update lists, so those activated by the steps above can
    // get Start and Update in this frame.
    Lifecycle::RunStarts();
    for (int steps = Time::FixedStepsDue(); steps > 0; --steps) {
        Time::BeginFixedStep();
        Lifecycle::RunFixedUpdate();
        Run(Hook::AfterFixedUpdate);
        Time::EndFixedStep();
    }
    Lifecycle::RunUpdate();
    Routines::StepFrame();
    Run(Hook::Animation);
    Lifecycle::RunLateUpdate();
    Lifecycle::ProcessDestroys();
    Run(Hook::Render);
    Routines::StepEndOfFrame();
    Run(Hook::EndOfFrame);
    // A second pass, for destroys queued since the first by render hooks or end-of-frame routines.
    Lifecycle::ProcessDestroys();
    Run(Hook::AfterFrame);
}

void FrameLoop::Shutdown() {
    MainThread::Clear();
    Routines::Reset();
    SceneManager::Reset();
    Time::Reset();
}

}  // namespace engine
