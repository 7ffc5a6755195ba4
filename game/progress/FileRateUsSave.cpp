/*
 * Reads and writes the rating prompt's expiry and two flags, each under its own key. Setters
 * discard the save result, so a caller is not told about a failed write.
 */
#include "game/progress/FileRateUsSave.h"

namespace game {

FileRateUsSave::FileRateUsSave()
    : _store("FileRateUsSave", std::string(FileName), {{std::string(SeedKey), true}}) {}

std::int64_t FileRateUsSave::GetExpiryUnixSeconds() {
    // The fallback 0 is a time long past.
    return _store.LoadWithRetry<std::int64_t>(ExpiryKey, 0);
}
void FileRateUsSave::SetExpiryUnixSeconds(std::int64_t expiryUnixSeconds) {
    (void)_store.SaveWithRetry(ExpiryKey, expiryUnixSeconds);
}
// Both flags fall back to false, meaning not rated and not rewarded.
bool FileRateUsSave::GetWasRated() { return _store.LoadWithRetry<bool>(WasRatedKey, false); }
void FileRateUsSave::SetWasRated(bool wasRated) { (void)_store.SaveWithRetry(WasRatedKey, wasRated); }
bool FileRateUsSave::GetWasRewarded() { return _store.LoadWithRetry<bool>(WasRewardedKey, false); }
void FileRateUsSave::SetWasRewarded(bool wasRewarded) {
    (void)_store.SaveWithRetry(WasRewardedKey, wasRewarded);
}

}  // namespace game
