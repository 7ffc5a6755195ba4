#pragma once
#include "game/weapons/RocketWeaponConfig.h"

namespace game {

// Laser-guided rockets: a ballistic drop, engine ignition, then a turn-rate-limited chase of the aim point.
class GuidedRocketWeaponConfig : public RocketWeaponConfig {
public:
    float guidanceTurnRate = 120.f;
    float guidanceDelay = 0.05f;
    float engineIgnitionDelay = 0.4f;
    float launchImpulseSpeed = 0.f;  // 0: projectileSpeed
    float preIgnitionGravity = 9.81f;
    float freeFallSpinRate = 180.f;
    float freeFallLateralImpulse = 3.f;
    float freeFallTumbleRate = 60.f;
    float engineSpoolUpTime = 0.4f;
    std::string engineIgnitionSound;

    game::ProjectileType ProjectileType() const override { return game::ProjectileType::GuidedRocket; }
    const std::string& EngineIgnitionSound() const { return engineIgnitionSound; }

    static std::shared_ptr<GuidedRocketWeaponConfig> Parse(const engine::AssetReader& reader);
};

}  // namespace game
