#pragma once
#include <memory>

#include "engine/math/MathTypes.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class SoundEvent;

// A development aid: after a delay, blows up at its position, pushing every body in range, bursting its
// particle systems and playing its sound; then does it again every `repeatSeconds` when that is above 0.
class ExplosionDemo final : public engine::Component {
public:
    float delaySeconds = 1.f;
    float repeatSeconds = 0.f;
    float force = 35.f;
    float radius = 8.f;
    float upwardsModifier = 1.5f;
    std::shared_ptr<const SoundEvent> sound;
    engine::Ref<engine::ParticleSystem> flash;
    engine::Ref<engine::ParticleSystem> smoke;

    int Detonations() const { return _detonations; }

private:
    void Start() override;
    engine::Routine Run();
    void Detonate();

    int _detonations = 0;
};

}  // namespace game
