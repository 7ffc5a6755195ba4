#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Ray.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::render {
class Camera;
}

namespace game {

class AmmoInventory;
class SoundEvent;
class WeaponConfigBase;

// Fires the loadout's weapons: fire interval, one round, aim through the screen centre, the projectile at the
// fire point of the weapon's kind with the weapon's values and the damage buff, the fire sound and the
// battle events of a shot.
class WeaponSystem final : public engine::Component {
public:
    static constexpr float kAimRange = 1000.f;
    static constexpr int kIgnoreRaycastLayer = 2;  // objects on this layer are never aimed at

    engine::Ref<engine::Transform> firePoint;
    engine::Ref<engine::Transform> firePointBullet;
    engine::Ref<engine::Transform> firePointRocket;
    engine::Ref<engine::Transform> firePointGuidedRocket;
    engine::Ref<engine::Transform> firePointGuidedLaser;
    engine::Ref<engine::render::Camera> playerCamera;
    engine::Ref<game::AmmoInventory> ammoInventory;

    bool TryFireWithWeapon(const WeaponConfigBase* weapon);
    void FireWithWeapon(const WeaponConfigBase* weapon) { (void)TryFireWithWeapon(weapon); }
    static float GetWeaponFireInterval(const WeaponConfigBase* weapon);
    float GetWeaponCooldownRemaining(const WeaponConfigBase* weapon) const;
    float GetWeaponCooldownRemaining01(const WeaponConfigBase* weapon) const;
    engine::Vec3 GetAimWorldPoint() const;
    engine::Transform* ResolveGuidedLaserPoint() const;
    engine::Transform* FirePointFor(const WeaponConfigBase* weapon) const;
    // The shot's direction turned by a random angle up to `spreadDegrees` about the direction itself: a cone
    // around the aim line, whichever way it points.
    static engine::Vec3 ApplySpread(const engine::Vec3& direction, float spreadDegrees);

    game::AmmoInventory* AmmoInventory() const { return ammoInventory.Get(); }

private:
    void Start() override;
    // The aim ray's first hit that is neither a trigger nor a player projectile.
    bool CastAim(const engine::render::Ray& ray, engine::Vec3& hitPoint) const;
    engine::Vec3 ShotDirectionFrom(const engine::Transform& origin) const;
    void PerformShoot(const WeaponConfigBase& weapon);
    const SoundEvent* FireSoundOf(const WeaponConfigBase& weapon);

    std::vector<std::pair<const WeaponConfigBase*, double>> lastFireTimeByWeapon;
    std::vector<std::pair<const WeaponConfigBase*, std::shared_ptr<const SoundEvent>>> _fireSounds;
};

}  // namespace game
