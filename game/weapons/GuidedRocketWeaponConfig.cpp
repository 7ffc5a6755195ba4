/*
 * Builds a guided rocket from an asset reader. ParseRocket fills the base and arc fields, then the
 * guidance, free-fall and engine values are read over the defaults set in the class.
 */
#include "game/weapons/GuidedRocketWeaponConfig.h"

#include <limits>

#include "engine/assets/AssetReader.h"

namespace game {

std::shared_ptr<GuidedRocketWeaponConfig> GuidedRocketWeaponConfig::Parse(const engine::AssetReader& r) {
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    auto weapon = std::make_shared<GuidedRocketWeaponConfig>();
    weapon->ParseRocket(r);
    // The range starts at 1, not 0, so a rocket that cannot turn at all is outside it.
    weapon->guidanceTurnRate = r.FloatInRange("guidanceTurnRate", weapon->guidanceTurnRate, 1.f, kNoLimit);
    weapon->guidanceDelay = r.FloatInRange("guidanceDelay", weapon->guidanceDelay, 0.f, kNoLimit);
    weapon->engineIgnitionDelay =
        r.FloatInRange("engineIgnitionDelay", weapon->engineIgnitionDelay, 0.f, kNoLimit);
    // 0 has to stay in range because it selects projectileSpeed as the launch speed.
    weapon->launchImpulseSpeed =
        r.FloatInRange("launchImpulseSpeed", weapon->launchImpulseSpeed, 0.f, kNoLimit);
    weapon->preIgnitionGravity =
        r.FloatInRange("preIgnitionGravity", weapon->preIgnitionGravity, 0.f, kNoLimit);
    // Read without a range, unlike the other numbers here, so a negative spin rate is accepted.
    weapon->freeFallSpinRate = r.Float("freeFallSpinRate", weapon->freeFallSpinRate);
    weapon->freeFallLateralImpulse =
        r.FloatInRange("freeFallLateralImpulse", weapon->freeFallLateralImpulse, 0.f, kNoLimit);
    weapon->freeFallTumbleRate =
        r.FloatInRange("freeFallTumbleRate", weapon->freeFallTumbleRate, 0.f, kNoLimit);
    weapon->engineSpoolUpTime = r.FloatInRange("engineSpoolUpTime", weapon->engineSpoolUpTime, 0.f, kNoLimit);
    weapon->engineIgnitionSound = r.String("engineIgnitionSound");
    return weapon;
}

}  // namespace game
