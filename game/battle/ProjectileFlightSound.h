#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class Projectile;
class SoundEvent;

// A loop that plays while its projectile flies: from each launch (the shot's enabling, fresh or from its
// pool) to its hit or the end of its life, not while it waits at the hit for its trail to fade.
class ProjectileFlightSound final : public engine::Component {
public:
    std::shared_ptr<const SoundEvent> flightSound;

    bool IsPlaying() const { return _handle != 0; }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Stop();

    engine::Ref<Projectile> _projectile;
    int _handle = 0;
};

}  // namespace game
