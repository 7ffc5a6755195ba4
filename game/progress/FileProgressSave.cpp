/*
 * Keeps the player's progress, unlock flags, commander choices and volumes as separate keys in one
 * SaveFileStore. Methods that add stars read the old total first, save, report a crossed milestone
 * from the save's callback, and then drop the ProgressStarsCache total. Numbers that drive
 * progress are read with a range check, while volumes and commander choices are returned as
 * stored. Most setters discard the save result; RecordLevelWin and AddBonusStars return it.
 */
#include "game/progress/FileProgressSave.h"

#include <algorithm>
#include <limits>

#include "game/events/MetaEvents.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/ProgressAnalytics.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/progress/StarCount.h"

namespace game {
namespace {

std::string Key(std::string_view prefix, std::string_view suffix) {
    std::string key(prefix);
    key += suffix;
    return key;
}

std::string Key(std::string_view prefix, int number) { return Key(prefix, std::to_string(number)); }

// Integer division drops the remainder: 4 gives 0, 13 gives 10.
int MilestoneOf(int total) { return total / 5 * 5; }

}  // namespace

// These two keys are handed to the store with their defaults, the same values their getters fall
// back to.
FileProgressSave::FileProgressSave()
    : _store("FileProgressSave", std::string(FileName),
             {{std::string(UnlockedLevelIndexKey), std::int32_t{DefaultUnlockedLevel}},
              {std::string(BonusStarsKey), std::int32_t{DefaultBonusStars}}}) {}

int FileProgressSave::GetUnlockedLevelIndex() {
    return _store.LoadInRange(UnlockedLevelIndexKey, DefaultUnlockedLevel, 1,
                              std::numeric_limits<int>::max());
}

void FileProgressSave::SetUnlockedLevelIndex(int levelIndex) {
    // The index only rises here: with mission 7 unlocked, setting 3 writes nothing, so an earlier
    // mission cannot lock later ones.
    if (levelIndex > GetUnlockedLevelIndex())
        (void)_store.SaveWithRetry(UnlockedLevelIndexKey, std::int32_t{levelIndex});
}

bool FileProgressSave::IsLevelCompleted(int levelIndex) { return GetLevelBestStars(levelIndex) > 0; }

int FileProgressSave::GetLevelBestStars(int levelIndex) {
    return _store.LoadInRange(Key(LevelBestStarsKeyPrefix, levelIndex), 0, 0, MaxStarsPerLevel);
}

bool FileProgressSave::RecordLevelWin(int levelIndex, int stars) {
    // Without a config, the win unlocks the mission right after this one.
    return RecordLevelWin(levelIndex, stars, nullptr);
}

bool FileProgressSave::RecordLevelWin(int levelIndex, int stars, const LevelsConfig* unlockConfig) {
    // Both old values must be read before the save, because the milestone check needs the totals
    // from before and after the win.
    const int previous = GetLevelBestStars(levelIndex);
    const int oldTotal = GetTotalEarnedStars();
    // A count outside 1 to 3 is taken as 1, since a stored 0 would read as a mission not
    // completed.
    if (stars < 1 || stars > MaxStarsPerLevel) stars = 1;
    // A replay cannot lower the record: 1 star after an earlier 3 stores 3 again and adds 0 to the
    // total.
    const int best = std::max(stars, previous);
    // The milestone is logged only once the stars are stored, so a lost win reports nothing.
    const bool saved =
        _store
            .SaveWithRetry(Key(LevelBestStarsKeyPrefix, levelIndex), std::int32_t{best},
                           [&] { LogStarMilestone(oldTotal, SaturatingAdd(oldTotal, best - previous)); })
            .Ok();
    // Done before the unlock step, so a total cached before this win cannot be used there.
    ProgressStarsCache::Invalidate();
    if (!saved) return false;

    // The config decides from this save, which already holds the new stars; otherwise the next
    // mission is taken, saturating at the largest int.
    const int unlocked =
        unlockConfig ? unlockConfig->GetHighestUnlockedLevelIndex(this) : SaturatingAdd(levelIndex, 1);
    // A replay of an early mission usually yields no higher index, and then the second write is
    // skipped.
    if (unlocked > GetUnlockedLevelIndex() &&
        !_store.SaveWithRetry(UnlockedLevelIndexKey, std::int32_t{unlocked}).Ok()) {
        return false;
    }
    return true;
}

bool FileProgressSave::IsLevelUnlocked(int levelIndex) {
    return levelIndex > 0 && GetUnlockedLevelIndex() >= levelIndex;
}

void FileProgressSave::ResetProgress() {
    _store.Reset("ResetProgress");
    // The cached total was computed from the progress that has just been reset.
    ProgressStarsCache::Invalidate();
}

std::string FileProgressSave::GetArsenalDrumWeaponAssetName(int drumSlotIndex) {
    // A negative slot has no key: it reads as empty, and the setter ignores it.
    if (drumSlotIndex < 0) return {};
    return _store.LoadWithRetry<std::string>(Key(ArsenalDrumWeaponKeyPrefix, drumSlotIndex), std::string());
}

void FileProgressSave::SetArsenalDrumWeaponAssetName(int drumSlotIndex, std::string_view assetName) {
    if (drumSlotIndex < 0) return;
    const std::string key = Key(ArsenalDrumWeaponKeyPrefix, drumSlotIndex);
    // An empty name clears the slot by removing its key, after which the getter falls back to an
    // empty string.
    if (assetName.empty()) {
        _store.DeleteKeyIfFileExists(key);
    } else {
        (void)_store.SaveWithRetry(key, std::string(assetName));
    }
}

bool FileProgressSave::LoadFlag(std::string_view prefix, std::string_view assetName) {
    // An empty name would leave the bare prefix as the key, one flag shared by all unnamed assets.
    if (assetName.empty()) return false;
    return _store.LoadWithRetry<bool>(Key(prefix, assetName), false);
}

// Flags are only written as true; no single flag is cleared through this class.
void FileProgressSave::SaveFlag(std::string_view prefix, std::string_view assetName) {
    if (assetName.empty()) return;
    (void)_store.SaveWithRetry(Key(prefix, assetName), true);
}

bool FileProgressSave::WasItemUnlockNotified(std::string_view weaponAssetName) {
    return LoadFlag(ItemUnlockNotifiedKeyPrefix, weaponAssetName);
}

// Pairs with WasItemUnlockNotified despite the different wording: both use the same key prefix.
void FileProgressSave::MarkWeaponUnlockNotified(std::string_view weaponAssetName) {
    SaveFlag(ItemUnlockNotifiedKeyPrefix, weaponAssetName);
}

bool FileProgressSave::WasItemUnlockAcknowledged(std::string_view itemAssetName) {
    return LoadFlag(WeaponUnlockAcknowledgedKeyPrefix, itemAssetName);
}

void FileProgressSave::MarkItemUnlockAcknowledged(std::string_view itemAssetName) {
    // Repeated here because the check inside SaveFlag would skip the write but not the event
    // below.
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
    // The fallback -1 tells "nothing chosen yet" apart from index 0; the two name words work the
    // same way.
    return _store.LoadWithRetry<std::int32_t>(CommanderIconIndexKey, CommanderSelectionUnset);
}
void FileProgressSave::SetCommanderIconIndex(int iconIndex) {
    (void)_store.SaveWithRetry(CommanderIconIndexKey, std::int32_t{iconIndex});
}
int FileProgressSave::GetCommanderNameFirstWordIndex() {
    return _store.LoadWithRetry<std::int32_t>(CommanderNameFirstWordIndexKey, CommanderSelectionUnset);
}
void FileProgressSave::SetCommanderNameFirstWordIndex(int wordIndex) {
    (void)_store.SaveWithRetry(CommanderNameFirstWordIndexKey, std::int32_t{wordIndex});
}
int FileProgressSave::GetCommanderNameSecondWordIndex() {
    return _store.LoadWithRetry<std::int32_t>(CommanderNameSecondWordIndexKey, CommanderSelectionUnset);
}
void FileProgressSave::SetCommanderNameSecondWordIndex(int wordIndex) {
    (void)_store.SaveWithRetry(CommanderNameSecondWordIndexKey, std::int32_t{wordIndex});
}

bool FileProgressSave::AddBonusStars(int count) {
    const int oldTotal = GetTotalEarnedStars();
    const int oldBonus = GetBonusStars();
    // A negative count takes stars away, but not below 0: a bonus of 3 with a count of -5 becomes
    // 0.
    const int newBonus = std::max(0, SaturatingAdd(oldBonus, count));
    // Uses the change actually made, not count: in that example a total of 12 becomes 9, not 7.
    const int newTotal = SaturatingAdd(oldTotal, newBonus - oldBonus);
    // Logged and published once the new bonus is on the disk, before it replaces the old file: handlers that
    // read the store still see the old bonus, and a lost write reports nothing.
    const bool saved = _store
                           .SaveWithRetry(BonusStarsKey, std::int32_t{newBonus},
                                          [&] {
                                              LogStarMilestone(oldTotal, newTotal);
                                              MetaEvents::Publish(AddBonusStarsEvent(newTotal));
                                          })
                           .Ok();
    // Runs whether or not the save succeeded, so the next reader computes the total afresh.
    ProgressStarsCache::Invalidate();
    return saved;
}

int FileProgressSave::GetBonusStars() {
    return _store.LoadInRange(BonusStarsKey, DefaultBonusStars, 0, std::numeric_limits<int>::max());
}

int FileProgressSave::GetVolumeValue() {
    // No range check here, so callers may get a value outside 0 to 100 if one was stored.
    return _store.LoadWithRetry<std::int32_t>(VolumeValueKey, DefaultVolume);
}
int FileProgressSave::GetMusicVolume() {
    return _store.LoadWithRetry<std::int32_t>(MusicVolumeKey, DefaultVolume);
}
void FileProgressSave::SetMusicVolume(int value) {
    (void)_store.SaveWithRetry(MusicVolumeKey, std::int32_t{value});
}
void FileProgressSave::SetVolumeValue(int value) {
    (void)_store.SaveWithRetry(VolumeValueKey, std::int32_t{value});
}

int FileProgressSave::GetTotalEarnedStars() {
    // A hand-edited or damaged index must not turn this into billions of file reads.
    constexpr int kMaxCountedLevel = 1000;
    // An index of 5000 counts missions 1 to 1000 only.
    const int unlocked = std::min(GetUnlockedLevelIndex(), kMaxCountedLevel);
    int total = 0;
    // Each mission is a separate store read, so the cost grows with the unlocked index.
    for (int level = 1; level <= unlocked; ++level) total = SaturatingAdd(total, GetLevelBestStars(level));
    return SaturatingAdd(total, GetBonusStars());
}

void FileProgressSave::LogStarMilestone(int oldTotal, int newTotal) {
    // Going from 9 to 11 logs 10; from 4 to 16 logs only 15, not 5 and 10; from 12 to 14, or any
    // drop, logs nothing.
    if (MilestoneOf(newTotal) > MilestoneOf(oldTotal))
        ProgressAnalytics::LogStarsEarned(MilestoneOf(newTotal));
}

}  // namespace game
