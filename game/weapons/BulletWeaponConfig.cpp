/*
 * Builds a bullet weapon from an asset reader: the shared base fields first, then a spread that
 * may not be negative.
 */
#include "game/weapons/BulletWeaponConfig.h"

#include <limits>

#include "engine/assets/AssetReader.h"

namespace game {

std::shared_ptr<BulletWeaponConfig> BulletWeaponConfig::Parse(const engine::AssetReader& r) {
    auto weapon = std::make_shared<BulletWeaponConfig>();
    weapon->ParseBase(r);
    weapon->spread = r.FloatInRange("spread", weapon->spread, 0.f, std::numeric_limits<float>::max());
    return weapon;
}

}  // namespace game
