/*
 * Holds the shared half of the weapon definitions: it reads the fields common to the weapon
 * classes, derives the fire interval and compares the unlock requirement with earned stars.
 * RegisterDefinitions connects each type name to that class's Parse, while ParseBase is protected,
 * so derived classes can fill the common fields through it. The star queries keep no state of
 * their own; they take the total from ProgressStarsCache on each call.
 */
#include "game/weapons/WeaponConfigBase.h"

#include <algorithm>
#include <limits>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/ui/InterfaceText.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"

namespace game {
namespace {
constexpr float kNoLimit = std::numeric_limits<float>::max();
constexpr int kNoIntLimit = std::numeric_limits<int>::max();

// Reads through 64 bits so that a bad value is still visible before the cast. Cast directly, -1
// would turn into 4294967295, which is AllLayers, and a mistyped mask would hit everything.
std::uint32_t ReadMask(const engine::AssetReader& r, std::string_view key, std::uint32_t defaultValue) {
    const std::int64_t v = r.Int64(key, defaultValue);
    if (v < 0 || v > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) {
        r.Fail(key, "a layer mask is a 32-bit unsigned integer");
    }
    return static_cast<std::uint32_t>(v);
}
}  // namespace

// A rate of 5 gives 0.2 s. The fields are public, so a rate of 0 can be set after parsing; the
// floor turns it into 10 s instead of a division by zero.
float WeaponConfigBase::FireInterval() const { return 1.f / std::max(fireRate, 0.1f); }

bool WeaponConfigBase::IsUnlockedByStars(IProgressSave* save, const LevelsConfig* levelsConfig) const {
    // Tested before the save, so a weapon that needs no stars is unlocked even with a null save.
    if (starsRequiredToUnlock <= 0) return true;
    if (!save) return false;
    return ProgressStarsCache::GetTotalEarnedStars(save, levelsConfig) >= starsRequiredToUnlock;
}

// Agrees with IsUnlockedByStars: the shortfall is 0 exactly when the weapon is unlocked. With 10
// required, 7 earned gives 3, and 12 earned gives -2, which is clamped to 0. A null save counts as
// no stars earned, so the full requirement is returned.
int WeaponConfigBase::GetStarsShortfallForUnlock(IProgressSave* save,
                                                 const LevelsConfig* levelsConfig) const {
    if (starsRequiredToUnlock <= 0) return 0;
    if (!save) return starsRequiredToUnlock;
    return std::max(0, starsRequiredToUnlock - ProgressStarsCache::GetTotalEarnedStars(save, levelsConfig));
}

void WeaponConfigBase::ParseBase(const engine::AssetReader& r) {
    projectileTemplate = r.String("projectileTemplate");
    canBeMarked = r.Bool("canBeMarked", canBeMarked);
    // The minimum equals the floor in FireInterval; change the two together.
    fireRate = r.FloatInRange("fireRate", fireRate, 0.1f, kNoLimit);
    projectileSpeed = r.FloatInRange("projectileSpeed", projectileSpeed, 0.1f, kNoLimit);
    projectileLifetime = r.FloatInRange("projectileLifetime", projectileLifetime, 0.01f, kNoLimit);
    hitLayers = ReadMask(r, "hitLayers", hitLayers);
    hitRadius = r.FloatInRange("hitRadius", hitRadius, 0.f, kNoLimit);
    damage = r.IntInRange("damage", damage, 0, kNoIntLimit);
    physicsImpactForce = r.Float("physicsImpactForce", physicsImpactForce);
    enableSplash = r.Bool("enableSplash", enableSplash);
    // A radius of 0 is accepted, and HasSplash then reports no splash even with enableSplash set.
    splashRadius = r.FloatInRange("splashRadius", splashRadius, 0.f, kNoLimit);
    splashDamageLayers = ReadMask(r, "splashDamageLayers", splashDamageLayers);
    fireSound = r.String("fireSound");
    impactSound = r.String("impactSound");
    starsRequiredToUnlock = r.IntInRange("starsRequiredToUnlock", starsRequiredToUnlock, 0, kNoIntLimit);
    // When this ends up empty, DisplayName() shows the asset name instead.
    displayName = InterfaceText(r, "displayName");
    description = InterfaceText(r, "description");
    icon = r.String("icon");
    arsenalTypeIcon = r.String("arsenalTypeIcon");
    weaponTypeName = InterfaceText(r, "weaponTypeName");
    ammoType = InterfaceText(r, "ammoType");
    purpose = InterfaceText(r, "purpose");
    speedRating = r.IntInRange("speedRating", speedRating, 1, 10);
    reloadRating = r.IntInRange("reloadRating", reloadRating, 1, 10);
    damageRating = r.IntInRange("damageRating", damageRating, 1, 10);
    accuracyRating = r.IntInRange("accuracyRating", accuracyRating, 1, 10);
    splashRating = r.IntInRange("splashRating", splashRating, 1, 10);
}

void WeaponConfigBase::RegisterDefinitions(engine::AssetDatabase& database) {
    // The type names below are matched against the "type" written in the definitions, so renaming
    // one means changing the data too.
    const std::string kind(Kind);
    database.RegisterType<BulletWeaponConfig>(kind, "BulletWeaponConfig", &BulletWeaponConfig::Parse);
    database.RegisterType<RocketWeaponConfig>(kind, "RocketWeaponConfig", &RocketWeaponConfig::Parse);
    database.RegisterType<GuidedRocketWeaponConfig>(kind, "GuidedRocketWeaponConfig",
                                                    &GuidedRocketWeaponConfig::Parse);
}

}  // namespace game
