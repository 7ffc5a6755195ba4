/*
 * Stores buff expiries through a SaveFileStore, one key per buff.
 */
#include "game/progress/FileBuffSave.h"

namespace game {

FileBuffSave::FileBuffSave()
    : _store("FileBuffSave", std::string(FileName), {{std::string(SeedKey), true}}) {}

std::string FileBuffSave::ExpiryKey(BuffId id) {
    // The key holds the enumerator's number, so renumbering BuffId would attach stored expiries to
    // other buffs.
    return std::string(ExpiryKeyPrefix) + std::to_string(static_cast<int>(id));
}

std::int64_t FileBuffSave::GetExpiryUnixSeconds(BuffId id) {
    // The fallback 0 reads as inactive.
    return _store.LoadWithRetry<std::int64_t>(ExpiryKey(id), 0);
}

bool FileBuffSave::SetExpiryUnixSeconds(BuffId id, std::int64_t expiryUnixSeconds) {
    return _store.SaveWithRetry(ExpiryKey(id), expiryUnixSeconds).Ok();
}

}  // namespace game
