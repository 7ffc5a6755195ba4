#pragma once
#include <functional>

namespace engine {

// One frame, in the engine's fixed order: input, completed scene loads, Start, fixed steps (FixedUpdate then
// physics), Update, routines, timelines and animators, LateUpdate, deferred destroys, render, end of frame.
// Subsystems that are not part of the scene layer (input, physics, animation, rendering) plug in as hooks.
class FrameLoop {
public:
    enum class Hook { Input, AfterFixedUpdate, Animation, Render, EndOfFrame, AfterFrame };

    static void SetHook(Hook hook, int slot, std::function<void()> fn);  // slot orders hooks of one kind
    static void ClearHooks();

    // Runs the static-reset hooks once; the app calls it before loading its first scene.
    static void Boot();
    static void Tick(double realDeltaSeconds);
    // Destroys every scene and routine and resets the clock (tests).
    static void Shutdown();
};

}  // namespace engine
