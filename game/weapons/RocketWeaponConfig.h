/*
 * Adds arc settings to the common weapon values; the defaults equal those of RocketArcParams.
 */
#pragma once
#include "game/weapons/RocketArcParams.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

// Rockets that fly on bent arcs.
class RocketWeaponConfig : public WeaponConfigBase {
public:
    int arcBendCount = 3;
    float arcBendAngle = 15.f;
    float arcSegmentDuration = 0.4f;
    float arcRandomness = 0.7f;

    game::ProjectileType ProjectileType() const override { return game::ProjectileType::Rocket; }
    RocketArcParams GetArcParams() const;

    static std::shared_ptr<RocketWeaponConfig> Parse(const engine::AssetReader& reader);

protected:
    // For Parse here and in derived classes: fills an existing object, base fields included, so
    // callers must not run ParseBase again.
    void ParseRocket(const engine::AssetReader& reader);
};

}  // namespace game
