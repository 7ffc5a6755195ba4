#pragma once

namespace engine {

class PlayableDirector;
class Animator;
class ParticleSystem;
class OrbitFollow;
class CameraBrain;

// The frame's animation phase: after Update and the routines, before LateUpdate. Each step runs, in order,
// the playing timelines, the animators, the particle systems, the orbit-follow behaviours of the virtual
// cameras and then the camera brains, so a brain sees every pose its frame produced.
// The hook is installed by Install(), and by every animation component when it is enabled, so a scene that
// uses one needs no set-up; Install() is for apps that clear the frame hooks.
class Animation {
public:
    static constexpr int kHookSlot = 0;

    static void Install();
    static void Step();

private:
    friend class PlayableDirector;
    friend class Animator;
    friend class ParticleSystem;
    friend class OrbitFollow;
    friend class CameraBrain;

    static void Register(PlayableDirector* director);
    static void Unregister(PlayableDirector* director);
    static void Register(Animator* animator);
    static void Unregister(Animator* animator);
    static void Register(ParticleSystem* system);
    static void Unregister(ParticleSystem* system);
    static void Register(OrbitFollow* orbit);
    static void Unregister(OrbitFollow* orbit);
    static void Register(CameraBrain* brain);
    static void Unregister(CameraBrain* brain);
};

}  // namespace engine
