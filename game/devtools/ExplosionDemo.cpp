/*
 * Sets off a demo explosion after a delay and, if asked, over and over. Start launches the Run
 * routine, which does the waiting and calls Detonate for each blast.
 */
#include "game/devtools/ExplosionDemo.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/audio/GameAudio.h"

namespace game {

void ExplosionDemo::Start() { StartRoutine(Run()); }

engine::Routine ExplosionDemo::Run() {
    co_await engine::Seconds(delaySeconds);
    for (;;) {
        Detonate();
        // Zero or less ends the routine after this blast. The value is read again each round, so
        // setting it to 0 later stops the repeats.
        if (repeatSeconds <= 0.f) co_return;
        co_await engine::Seconds(repeatSeconds);
    }
}

void ExplosionDemo::Detonate() {
    const engine::Vec3 centre = transform().position();
    // Every body found is given the call; the radius is passed along rather than tested here.
    for (engine::Rigidbody* body : engine::FindAll<engine::Rigidbody>()) {
        body->AddExplosionForce(force, centre, radius, upwardsModifier, engine::ForceMode::Impulse);
    }
    if (engine::ParticleSystem* f = flash.Get()) f->Play();
    if (engine::ParticleSystem* s = smoke.Get()) s->Play();
    GameAudio::PlayAtPosition(sound.get(), centre);
    ++_detonations;
    engine::Log("ExplosionDemo: detonation " + std::to_string(_detonations));
}

}  // namespace game
