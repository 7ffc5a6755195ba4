#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "game/types/ProjectileType.h"

namespace engine {
class AssetDatabase;
class AssetReader;
}  // namespace engine

namespace game {

class IProgressSave;
class LevelsConfig;

// What every weapon has: projectile values, splash, sounds, the unlock requirement and the arsenal's texts
// and ratings. Definition kind "weapons", class chosen by "type". A weapon is identified by its asset and
// stored by the asset's name. Branches on the kind test GuidedRocketWeaponConfig before RocketWeaponConfig.
class WeaponConfigBase : public engine::Asset {
public:
    static constexpr std::string_view Kind = "weapons";
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

    std::string projectileTemplate;  // name of the projectile's object template; empty: cannot fire
    bool canBeMarked = true;
    float fireRate = 5.f;  // shots per second
    float projectileSpeed = 50.f;
    float projectileLifetime = 5.f;
    std::uint32_t hitLayers = AllLayers;
    float hitRadius = 0.1f;
    int damage = 10;
    float physicsImpactForce = 10.f;
    bool enableSplash = false;
    float splashRadius = 3.f;
    std::uint32_t splashDamageLayers = AllLayers;
    std::string fireSound;  // sound event asset names
    std::string impactSound;
    int starsRequiredToUnlock = 0;
    std::string displayName;
    std::string description;
    std::string icon;  // sprite names
    std::string arsenalTypeIcon;
    std::string weaponTypeName;
    std::string ammoType;
    std::string purpose;
    int speedRating = 1;
    int reloadRating = 1;
    int damageRating = 1;
    int accuracyRating = 1;
    int splashRating = 1;

    virtual game::ProjectileType ProjectileType() const = 0;

    // 1 / max(fireRate, 0.1) seconds.
    float FireInterval() const;
    // Splash is on only when enabled and the radius is above 0.
    bool HasSplash() const { return enableSplash && splashRadius > 0.f; }

    const std::string& FireSound() const { return fireSound; }
    const std::string& ImpactSound() const { return impactSound; }
    const std::string& DisplayName() const { return displayName.empty() ? AssetName() : displayName; }
    const std::string& Description() const { return description; }
    const std::string& Icon() const { return icon; }
    const std::string& ArsenalTypeIcon() const { return arsenalTypeIcon; }
    const std::string& WeaponTypeName() const { return weaponTypeName; }
    const std::string& AmmoType() const { return ammoType; }
    const std::string& Purpose() const { return purpose; }
    int SpeedRating() const { return speedRating; }
    int ReloadRating() const { return reloadRating; }
    int DamageRating() const { return damageRating; }
    int AccuracyRating() const { return accuracyRating; }
    int SplashRating() const { return splashRating; }
    int StarsRequiredToUnlock() const { return starsRequiredToUnlock; }

    // Against the catalog total of earned stars (ProgressStarsCache).
    bool IsUnlockedByStars(IProgressSave* save, const LevelsConfig* levelsConfig) const;
    int GetStarsShortfallForUnlock(IProgressSave* save, const LevelsConfig* levelsConfig) const;

    // Registers the kind and its three classes ("BulletWeaponConfig", "RocketWeaponConfig",
    // "GuidedRocketWeaponConfig").
    static void RegisterDefinitions(engine::AssetDatabase& database);

protected:
    // Reads the base fields, holding each to the editor's input limits.
    void ParseBase(const engine::AssetReader& reader);
};

}  // namespace game
