/*
 * Describes one buff as data: Parse fills the public fields, and the getters either return them,
 * substitute another text for an empty one, or convert a number into a bounded value.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "game/types/BuffId.h"

namespace engine {
class AssetReader;
}

namespace game {

class IProgressSave;
class LevelsConfig;

// One timed boost as the buff menu shows it and a mission applies it. Definition kind "buffs".
class BuffConfig : public engine::Asset {
public:
    enum class BuffGetType : int { ADS = 0, Free = 1 };

    BuffId id = BuffId::EnemyOutline;
    // Zero or less means unlocked from the start.
    int starsRequiredToUnlock = 0;
    BuffGetType gimeType = BuffGetType::ADS;
    std::string displayName;
    std::string description;
    std::string icon;  // sprite names
    std::string selectedIcon;
    std::string infoPanelSprite;
    // Raw value; DurationSeconds() raises it to at least 1.
    float durationSeconds = 300.f;
    // Added on top of 100 percent, so 25 becomes a multiplier of 1.25.
    float boostPercent = 25.f;
    // The share of health that remains, not the share removed: 75 becomes 0.75.
    float enemySpawnHealthPercent = 75.f;

    BuffId Id() const { return id; }
    int StarsRequiredToUnlock() const { return starsRequiredToUnlock; }
    BuffGetType BuffGetingType() const { return gimeType; }
    const std::string& DisplayName() const { return displayName.empty() ? AssetName() : displayName; }
    const std::string& Description() const { return description; }
    const std::string& Icon() const { return icon; }
    const std::string& SelectedIcon() const { return selectedIcon; }
    // The icon used as the fallback may itself be empty.
    const std::string& InfoPanelSprite() const { return infoPanelSprite.empty() ? icon : infoPanelSprite; }
    float DurationSeconds() const;
    float BoostMultiplier() const;
    float SpawnHealthFraction() const;

    bool IsUnlockedByStars(IProgressSave* save, const LevelsConfig* levelsConfig) const;

    static std::shared_ptr<BuffConfig> Parse(const engine::AssetReader& reader);
};

}  // namespace game
