#pragma once
#include <string_view>

#include "game/progress/IProgressSave.h"
#include "game/progress/SaveFileStore.h"

namespace game {

// The progress save file "KorvanthProgress" in the data folder. Every call goes to the file (an unchanged
// file is parsed once, see engine::SaveFile).
// A stored number outside its range (negative or more than 3 best stars, negative bonus stars, an unlocked
// mission below 1) is logged and reads as the key's default.
class FileProgressSave final : public IProgressSave {
public:
    static constexpr std::string_view FileName = "KorvanthProgress";
    static constexpr std::string_view KeyPrefix = "Korvanth_";
    static constexpr std::string_view UnlockedLevelIndexKey = "Korvanth_UnlockedLevelIndex";
    static constexpr std::string_view LevelBestStarsKeyPrefix = "Korvanth_LevelBestStars_";
    static constexpr std::string_view BonusStarsKey = "Korvanth_BonusStars";
    static constexpr std::string_view ArsenalDrumWeaponKeyPrefix = "Korvanth_ArsenalDrumWeapon_";
    static constexpr std::string_view ItemUnlockNotifiedKeyPrefix = "Korvanth_ItemUnlockNotified_";
    static constexpr std::string_view WeaponUnlockAcknowledgedKeyPrefix =
        "Korvanth_WeaponUnlockAcknowledged_";
    static constexpr std::string_view BuffUnlockNotifiedKeyPrefix = "Korvanth_BuffUnlockNotified_";
    static constexpr std::string_view CommanderIconIndexKey = "Korvanth_CommanderIconIndex";
    static constexpr std::string_view CommanderNameFirstWordIndexKey = "Korvanth_CommanderNameFirstWordIndex";
    static constexpr std::string_view CommanderNameSecondWordIndexKey =
        "Korvanth_CommanderNameSecondWordIndex";
    static constexpr std::string_view VolumeValueKey = "Korvanth_VolumeValue";
    static constexpr std::string_view MusicVolumeKey = "Korvanth_MusicVolume";
    static constexpr int DefaultUnlockedLevel = 1;
    static constexpr int CommanderSelectionUnset = -1;
    static constexpr int DefaultBonusStars = 0;
    static constexpr int DefaultVolume = 100;
    static constexpr int MaxStarsPerLevel = 3;

    FileProgressSave();

    int GetUnlockedLevelIndex() override;
    void SetUnlockedLevelIndex(int levelIndex) override;
    bool IsLevelCompleted(int levelIndex) override;
    int GetLevelBestStars(int levelIndex) override;
    bool RecordLevelWin(int levelIndex, int stars) override;
    bool RecordLevelWin(int levelIndex, int stars, const LevelsConfig* unlockConfig) override;
    bool IsLevelUnlocked(int levelIndex) override;
    void ResetProgress() override;
    std::string GetArsenalDrumWeaponAssetName(int drumSlotIndex) override;
    void SetArsenalDrumWeaponAssetName(int drumSlotIndex, std::string_view assetName) override;
    bool WasItemUnlockNotified(std::string_view weaponAssetName) override;
    void MarkWeaponUnlockNotified(std::string_view weaponAssetName) override;
    bool WasItemUnlockAcknowledged(std::string_view itemAssetName) override;
    void MarkItemUnlockAcknowledged(std::string_view itemAssetName) override;
    bool WasBuffUnlockNotified(std::string_view buffAssetName) override;
    void MarkBuffUnlockNotified(std::string_view buffAssetName) override;
    int GetCommanderIconIndex() override;
    void SetCommanderIconIndex(int iconIndex) override;
    int GetCommanderNameFirstWordIndex() override;
    void SetCommanderNameFirstWordIndex(int wordIndex) override;
    int GetCommanderNameSecondWordIndex() override;
    void SetCommanderNameSecondWordIndex(int wordIndex) override;
    bool AddBonusStars(int count) override;
    int GetBonusStars() override;
    int GetVolumeValue() override;
    int GetMusicVolume() override;
    void SetMusicVolume(int value) override;
    void SetVolumeValue(int value) override;

    // The milestone total: best stars of missions 1 to the stored unlocked mission, plus bonus stars. It
    // serves only the star-milestone analytics and AddBonusStarsEvent; unlocks use ProgressStarsCache.
    int GetTotalEarnedStars();

    const engine::SaveFile& File() { return _store.File(); }

private:
    bool LoadFlag(std::string_view prefix, std::string_view assetName);
    void SaveFlag(std::string_view prefix, std::string_view assetName);
    static void LogStarMilestone(int oldTotal, int newTotal);

    SaveFileStore _store;
};

}  // namespace game
