#pragma once
#include <string>
#include <string_view>

namespace game {

class LevelsConfig;

// The progress store every menu and mission flow goes through. "Level" is a 1-based mission number.
class IProgressSave {
public:
    virtual ~IProgressSave() = default;

    virtual int GetUnlockedLevelIndex() = 0;
    virtual void SetUnlockedLevelIndex(int levelIndex) = 0;
    virtual bool IsLevelCompleted(int levelIndex) = 0;
    virtual int GetLevelBestStars(int levelIndex) = 0;
    // False when the win could not be stored; then no analytics are logged.
    virtual bool RecordLevelWin(int levelIndex, int stars) = 0;
    virtual bool RecordLevelWin(int levelIndex, int stars, const LevelsConfig* unlockConfig) = 0;
    virtual bool IsLevelUnlocked(int levelIndex) = 0;
    virtual void ResetProgress() = 0;
    virtual std::string GetArsenalDrumWeaponAssetName(int drumSlotIndex) = 0;
    virtual void SetArsenalDrumWeaponAssetName(int drumSlotIndex, std::string_view assetName) = 0;
    virtual bool WasItemUnlockNotified(std::string_view weaponAssetName) = 0;
    virtual void MarkWeaponUnlockNotified(std::string_view weaponAssetName) = 0;
    virtual bool WasItemUnlockAcknowledged(std::string_view itemAssetName) = 0;
    virtual void MarkItemUnlockAcknowledged(std::string_view itemAssetName) = 0;
    virtual bool WasBuffUnlockNotified(std::string_view buffAssetName) = 0;
    virtual void MarkBuffUnlockNotified(std::string_view buffAssetName) = 0;
    virtual int GetCommanderIconIndex() = 0;
    virtual void SetCommanderIconIndex(int iconIndex) = 0;
    virtual int GetCommanderNameFirstWordIndex() = 0;
    virtual void SetCommanderNameFirstWordIndex(int wordIndex) = 0;
    virtual int GetCommanderNameSecondWordIndex() = 0;
    virtual void SetCommanderNameSecondWordIndex(int wordIndex) = 0;
    // False when the stars could not be stored; then nothing is logged or published.
    virtual bool AddBonusStars(int count) = 0;
    virtual int GetBonusStars() = 0;
    virtual int GetVolumeValue() = 0;
    virtual int GetMusicVolume() = 0;
    virtual void SetMusicVolume(int value) = 0;
    virtual void SetVolumeValue(int value) = 0;
};

}  // namespace game
