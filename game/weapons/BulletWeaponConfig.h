#pragma once
#include "game/weapons/WeaponConfigBase.h"

namespace game {

// The machine gun: bullets that may leave the aim line by up to `spread` degrees.
class BulletWeaponConfig : public WeaponConfigBase {
public:
    float spread = 0.f;

    game::ProjectileType ProjectileType() const override { return game::ProjectileType::Bullet; }

    static std::shared_ptr<BulletWeaponConfig> Parse(const engine::AssetReader& reader);
};

}  // namespace game
