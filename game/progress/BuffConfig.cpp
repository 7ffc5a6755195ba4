/*
 * Reads a buff's definition and turns its raw numbers into values gameplay can use. Parse stores
 * what the reader gives without range checks; the getters apply the limits on each call, so code
 * that reads the fields directly bypasses them.
 */
#include "game/progress/BuffConfig.h"

#include <algorithm>

#include "engine/assets/AssetReader.h"
#include "engine/core/Mathf.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/ui/InterfaceText.h"

namespace game {

// Anything below one second, zero and negative values included, becomes 1.
float BuffConfig::DurationSeconds() const { return std::max(1.f, durationSeconds); }

// A boost of 25 percent gives 1.25; a negative one counts as 0 and gives 1, so a boost never
// weakens.
float BuffConfig::BoostMultiplier() const { return 1.f + std::max(0.f, boostPercent) * 0.01f; }

float BuffConfig::SpawnHealthFraction() const {
    // 40 percent gives 0.4, while 0 gives 0.01, so enemies never spawn without health, and 250
    // gives 1.
    return engine::Clamp(enemySpawnHealthPercent * 0.01f, 0.01f, 1.f);
}

bool BuffConfig::IsUnlockedByStars(IProgressSave* save, const LevelsConfig* levelsConfig) const {
    // Checked before the save, so a buff without a star requirement is unlocked even when save is
    // null.
    if (starsRequiredToUnlock <= 0) return true;
    if (!save) return false;
    return ProgressStarsCache::GetTotalEarnedStars(save, levelsConfig) >= starsRequiredToUnlock;
}

std::shared_ptr<BuffConfig> BuffConfig::Parse(const engine::AssetReader& r) {
    auto buff = std::make_shared<BuffConfig>();
    buff->id = r.Enum<BuffId>("id",
                              {{"EnemyOutline", BuffId::EnemyOutline},
                               {"AmmoBoost", BuffId::AmmoBoost},
                               {"AllyHealthBoost", BuffId::AllyHealthBoost},
                               {"WeaponDamageBoost", BuffId::WeaponDamageBoost},
                               {"EnemyWeakenedSpawn", BuffId::EnemyWeakenedSpawn}},
                              buff->id);
    buff->starsRequiredToUnlock = r.Int("starsRequiredToUnlock", 0);
    buff->gimeType = r.Enum<BuffGetType>("gimeType", {{"ADS", BuffGetType::ADS}, {"Free", BuffGetType::Free}},
                                         buff->gimeType);
    buff->displayName = InterfaceText(r, "displayName");
    buff->description = InterfaceText(r, "description");
    buff->icon = r.String("icon");
    buff->selectedIcon = r.String("selectedIcon");
    buff->infoPanelSprite = r.String("infoPanelSprite");
    buff->durationSeconds = r.Float("durationSeconds", buff->durationSeconds);
    buff->boostPercent = r.Float("boostPercent", buff->boostPercent);
    buff->enemySpawnHealthPercent = r.Float("enemySpawnHealthPercent", buff->enemySpawnHealthPercent);
    return buff;
}

}  // namespace game
