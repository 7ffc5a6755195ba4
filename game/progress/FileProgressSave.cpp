#include "game/progress/FileProgressSave.h"

#include <algorithm>

#include "game/events/MetaEvents.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/ProgressAnalytics.h"
#include "game/progress/ProgressStarsCache.h"

namespace game {
namespace {

std::string Key(std::string_view prefix, std::string_view suffix) {
    std::string key(prefix);
    key += suffix;
    return key;
}

std::string Key(std::string_view prefix, int number) { return Key(prefix, std::to_string(number)); }

int MilestoneOf(int total) { return total / 5 * 5; }

}  // namespace

FileProgressSave::FileProgressSave()
    : _store("FileProgressSave", std::string(FileName),
             {{std::string(UnlockedLevelIndexKey), std::int32_t{DefaultUnlockedLevel}},
              {std::string(BonusStarsKey), std::int32_t{DefaultBonusStars}}}) {}

int FileProgressSave::GetUnlockedLevelIndex() {
    return _store.LoadWithRetry<std::int32_t>(UnlockedLevelIndexKey, DefaultUnlockedLevel);
}

void FileProgressSave::SetUnlockedLevelIndex(int levelIndex) {
    if (levelIndex > GetUnlockedLevelIndex())
        _store.SaveWithRetry(UnlockedLevelIndexKey, std::int32_t{levelIndex});
}

bool FileProgressSave::IsLevelCompleted(int levelIndex) { return GetLevelBestStars(levelIndex) > 0; }

int FileProgressSave::GetLevelBestStars(int levelIndex) {
    return _store.LoadWithRetry<std::int32_t>(Key(LevelBestStarsKeyPrefix, levelIndex), 0);
}

void FileProgressSave::RecordLevelWin(int levelIndex, int stars) {
    RecordLevelWin(levelIndex, stars, nullptr);
}

void FileProgressSave::RecordLevelWin(int levelIndex, int stars, const LevelsConfig* unlockConfig) {
    const int previous = GetLevelBestStars(levelIndex);
    const int oldTotal = GetTotalEarnedStars();
    if (stars < 1 || stars > 3) stars = 1;
    const int best = std::max(stars, previous);
    LogStarMilestone(oldTotal, oldTotal + best - previous);

    _store.SaveWithRetry(Key(LevelBestStarsKeyPrefix, levelIndex), std::int32_t{best});

    const int unlocked = unlockConfig ? unlockConfig->GetHighestUnlockedLevelIndex(this) : levelIndex + 1;
    SetUnlockedLevelIndex(unlocked);
    ProgressStarsCache::Invalidate();
}

bool FileProgressSave::IsLevelUnlocked(int levelIndex) {
    return levelIndex > 0 && GetUnlockedLevelIndex() >= levelIndex;
}

void FileProgressSave::ResetProgress() {
    _store.Reset("ResetProgress");
    ProgressStarsCache::Invalidate();
}

std::string FileProgressSave::GetArsenalDrumWeaponAssetName(int drumSlotIndex) {
    if (drumSlotIndex < 0) return {};
    return _store.LoadWithRetry<std::string>(Key(ArsenalDrumWeaponKeyPrefix, drumSlotIndex), std::string());
}

void FileProgressSave::SetArsenalDrumWeaponAssetName(int drumSlotIndex, std::string_view assetName) {
    if (drumSlotIndex < 0) return;
    const std::string key = Key(ArsenalDrumWeaponKeyPrefix, drumSlotIndex);
    if (assetName.empty()) {
        _store.DeleteKeyIfFileExists(key);
    } else {
        _store.SaveWithRetry(key, std::string(assetName));
    }
}

bool FileProgressSave::LoadFlag(std::string_view prefix, std::string_view assetName) {
    if (assetName.empty()) return false;
    return _store.LoadWithRetry<bool>(Key(prefix, assetName), false);
}

void FileProgressSave::SaveFlag(std::string_view prefix, std::string_view assetName) {
    if (assetName.empty()) return;
    _store.SaveWithRetry(Key(prefix, assetName), true);
}

bool FileProgressSave::WasItemUnlockNotified(std::string_view weaponAssetName) {
    return LoadFlag(ItemUnlockNotifiedKeyPrefix, weaponAssetName);
}

void FileProgressSave::MarkWeaponUnlockNotified(std::string_view weaponAssetName) {
    SaveFlag(ItemUnlockNotifiedKeyPrefix, weaponAssetName);
}

bool FileProgressSave::WasItemUnlockAcknowledged(std::string_view itemAssetName) {
    return LoadFlag(WeaponUnlockAcknowledgedKeyPrefix, itemAssetName);
}

void FileProgressSave::MarkItemUnlockAcknowledged(std::string_view itemAssetName) {
    if (itemAssetName.empty()) return;
    SaveFlag(WeaponUnlockAcknowledgedKeyPrefix, itemAssetName);
    MetaEvents::Publish(ItemUnlockAcknowledgedEvent(std::string(itemAssetName)));
}

bool FileProgressSave::WasBuffUnlockNotified(std::string_view buffAssetName) {
    return LoadFlag(BuffUnlockNotifiedKeyPrefix, buffAssetName);
}

void FileProgressSave::MarkBuffUnlockNotified(std::string_view buffAssetName) {
    SaveFlag(BuffUnlockNotifiedKeyPrefix, buffAssetName);
}

int FileProgressSave::GetCommanderIconIndex() {
    return _store.LoadWithRetry<std::int32_t>(CommanderIconIndexKey, CommanderSelectionUnset);
}
void FileProgressSave::SetCommanderIconIndex(int iconIndex) {
    _store.SaveWithRetry(CommanderIconIndexKey, std::int32_t{iconIndex});
}
int FileProgressSave::GetCommanderNameFirstWordIndex() {
    return _store.LoadWithRetry<std::int32_t>(CommanderNameFirstWordIndexKey, CommanderSelectionUnset);
}
void FileProgressSave::SetCommanderNameFirstWordIndex(int wordIndex) {
    _store.SaveWithRetry(CommanderNameFirstWordIndexKey, std::int32_t{wordIndex});
}
int FileProgressSave::GetCommanderNameSecondWordIndex() {
    return _store.LoadWithRetry<std::int32_t>(CommanderNameSecondWordIndexKey, CommanderSelectionUnset);
}
void FileProgressSave::SetCommanderNameSecondWordIndex(int wordIndex) {
    _store.SaveWithRetry(CommanderNameSecondWordIndexKey, std::int32_t{wordIndex});
}

void FileProgressSave::AddBonusStars(int count) {
    const int oldTotal = GetTotalEarnedStars();
    const int newTotal = oldTotal + count;
    LogStarMilestone(oldTotal, newTotal);
    // Published before the save: handlers that read the store still see the old bonus.
    MetaEvents::Publish(AddBonusStarsEvent(newTotal));
    _store.SaveWithRetry(BonusStarsKey, std::int32_t{GetBonusStars() + count});
    ProgressStarsCache::Invalidate();
}

int FileProgressSave::GetBonusStars() {
    return _store.LoadWithRetry<std::int32_t>(BonusStarsKey, DefaultBonusStars);
}

int FileProgressSave::GetVolumeValue() {
    return _store.LoadWithRetry<std::int32_t>(VolumeValueKey, DefaultVolume);
}
int FileProgressSave::GetMusicVolume() {
    return _store.LoadWithRetry<std::int32_t>(MusicVolumeKey, DefaultVolume);
}
void FileProgressSave::SetMusicVolume(int value) {
    _store.SaveWithRetry(MusicVolumeKey, std::int32_t{value});
}
void FileProgressSave::SetVolumeValue(int value) {
    _store.SaveWithRetry(VolumeValueKey, std::int32_t{value});
}

int FileProgressSave::GetTotalEarnedStars() {
    // A hand-edited or damaged index must not turn this into billions of file reads.
    constexpr int kMaxCountedLevel = 1000;
    const int unlocked = std::min(GetUnlockedLevelIndex(), kMaxCountedLevel);
    int total = 0;
    for (int level = 1; level <= unlocked; ++level) total += GetLevelBestStars(level);
    return total + GetBonusStars();
}

void FileProgressSave::LogStarMilestone(int oldTotal, int newTotal) {
    if (MilestoneOf(newTotal) > MilestoneOf(oldTotal))
        ProgressAnalytics::LogStarsEarned(MilestoneOf(newTotal));
}

}  // namespace game
