/*
 * Steps the animation components once per run of the frame loop's animation hook. Components
 * register themselves by pointer in one list per type, held in a single shared set, and
 * registering also installs the hook. When the hook fires, Step walks the lists one type after
 * another in a fixed order.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/Animator.h"
#include "engine/anim/CameraBrain.h"
#include "engine/anim/OrbitFollow.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/detail/ComponentList.h"
#include "engine/scene/FrameLoop.h"

namespace engine {
namespace {

struct Lists {
    detail::ComponentList<PlayableDirector> directors;
    detail::ComponentList<Animator> animators;
    detail::ComponentList<ParticleSystem> particles;
    detail::ComponentList<OrbitFollow> orbits;
    detail::ComponentList<CameraBrain> brains;
};

// Built on first use, so a registration made during static initialisation still finds its lists
// ready.
Lists& All() {
    static Lists lists;
    return lists;
}

}  // namespace

void Animation::Install() { FrameLoop::SetHook(FrameLoop::Hook::Animation, kHookSlot, &Animation::Step); }

// The order matters: directors go first and camera brains last, so a later group sees what earlier
// ones changed in the same step.
void Animation::Step() {
    Lists& all = All();
    all.directors.ForEach([](PlayableDirector& d) { d.AnimationStep(); });
    all.animators.ForEach([](Animator& a) { a.AnimationStep(); });
    all.particles.ForEach([](ParticleSystem& p) { p.AnimationStep(); });
    all.orbits.ForEach([](OrbitFollow& o) { o.AnimationStep(); });
    all.brains.ForEach([](CameraBrain& b) { b.AnimationStep(); });
}

// Registering installs the hook again: cheap, and it survives FrameLoop::ClearHooks between scenes.
void Animation::Register(PlayableDirector* d) {
    Install();
    All().directors.Add(d);
}
// Only drops the pointer; the hook stays installed, and Step simply finds nothing to do in an
// empty list.
void Animation::Unregister(PlayableDirector* d) { All().directors.Remove(d); }
void Animation::Register(Animator* a) {
    Install();
    All().animators.Add(a);
}
void Animation::Unregister(Animator* a) { All().animators.Remove(a); }
void Animation::Register(ParticleSystem* p) {
    Install();
    All().particles.Add(p);
}
void Animation::Unregister(ParticleSystem* p) { All().particles.Remove(p); }
void Animation::Register(OrbitFollow* o) {
    Install();
    All().orbits.Add(o);
}
void Animation::Unregister(OrbitFollow* o) { All().orbits.Remove(o); }
void Animation::Register(CameraBrain* b) {
    Install();
    All().brains.Add(b);
}
void Animation::Unregister(CameraBrain* b) { All().brains.Remove(b); }

}  // namespace engine
