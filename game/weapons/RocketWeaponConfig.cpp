/*
 * Reads rocket weapons and packs their arc settings for the flight behaviour. ParseRocket is the
 * step shared with the guided rocket's own Parse.
 */
#include "game/weapons/RocketWeaponConfig.h"

#include <limits>

#include "engine/assets/AssetReader.h"

namespace game {

RocketArcParams RocketWeaponConfig::GetArcParams() const {
    // Filled by position: the order must match RocketArcParams, where swapped floats would still
    // compile. The upward height is fixed at 0.
    return RocketArcParams{arcBendCount, arcBendAngle, arcSegmentDuration, arcRandomness, 0.f};
}

void RocketWeaponConfig::ParseRocket(const engine::AssetReader& r) {
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    ParseBase(r);
    arcBendCount = r.IntInRange("arcBendCount", arcBendCount, 1, std::numeric_limits<int>::max());
    arcBendAngle = r.FloatInRange("arcBendAngle", arcBendAngle, 1.f, kNoLimit);
    arcSegmentDuration = r.FloatInRange("arcSegmentDuration", arcSegmentDuration, 0.1f, kNoLimit);
    arcRandomness = r.FloatInRange("arcRandomness", arcRandomness, 0.f, 1.f);
}

std::shared_ptr<RocketWeaponConfig> RocketWeaponConfig::Parse(const engine::AssetReader& r) {
    auto weapon = std::make_shared<RocketWeaponConfig>();
    weapon->ParseRocket(r);
    return weapon;
}

}  // namespace game
