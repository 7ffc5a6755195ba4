#pragma once
#include <memory>

#include "engine/math/MathTypes.h"
#include "engine/scene/Object.h"
#include "game/battle/IProjectileBehavior.h"

namespace engine {
class Transform;
}

namespace game {

class GuidedRocketWeaponConfig;
class Projectile;
class SoundEvent;
class WeaponSystem;

// The laser-guided rocket: dropped with a spin and a tumble, its engine lights after a delay, and it then
// turns toward the live aim point at a limited rate, blending out of the fall over the spool-up.
class GuidedRocketBehavior final : public IProjectileBehavior {
public:
    GuidedRocketBehavior(Projectile& proj, const engine::Vec3& shootDirection, WeaponSystem* aimSource,
                         const GuidedRocketWeaponConfig& config, engine::Transform* guidedLaserOrigin);

    void Update(float deltaTime) override;
    bool TryGetGuidedLaserFrame(engine::Vec3& worldStart, engine::Vec3& aimWorldEnd) const override;

    void UpdateFreeFall(float deltaTime);
    void UpdateGuided(float deltaTime);

    bool EngineIgnited() const { return engineIgnited; }

private:
    // Moves by velocity × deltaTime unless the sweep hits; true on a hit.
    bool MoveWithSweep(const engine::Vec3& velocity, float deltaTime);

    Projectile& proj;
    engine::Ref<WeaponSystem> aimWeaponSystem;
    engine::Ref<engine::Transform> guidedLaserOrigin;
    std::shared_ptr<const SoundEvent> engineIgnitionSound;
    float guidanceTurnRateDeg = 0.f;
    double guidanceEnableTime = 0.0;
    bool engineIgnited = false;
    double engineIgnitionTime = 0.0;
    engine::Vec3 ballisticVelocity{0.f};
    float preIgnitionGravity = 0.f;
    engine::Vec3 launchHorizontalDirection{0.f, 0.f, 1.f};
    float freeFallSpinRate = 0.f;
    float freeFallSpinAngle = 0.f;
    float tumbleVelX = 0.f;
    float tumbleVelY = 0.f;
    float tumbleAngleX = 0.f;
    float tumbleAngleY = 0.f;
    float engineSpoolUpTime = 0.f;
};

}  // namespace game
