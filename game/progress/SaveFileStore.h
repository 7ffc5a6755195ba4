#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/storage/SaveFile.h"

namespace game {

// The pattern the three save files share: a ready flag, a seed written when the file is missing, and one
// retry (after making sure of the file again) when a save or load finds the file gone. A corrupt file is
// kept aside by the serializer and reads as gone, so the store reseeds and carries on.
// Failures the retry cannot mend are logged under the owner's class name; loads fall back to the default
// and saves report the failure. No failure reaches gameplay as an exception.
// Values are read every frame (the star total is), so a bad stored value is logged once until the file
// changes, and a file that cannot be made is not tried again before the next save (a real change).
class SaveFileStore {
public:
    using Seed = std::vector<std::pair<std::string, engine::SaveValue>>;

    SaveFileStore(std::string className, std::string baseName, Seed seed);

    void EnsureSaveFilePresent();
    engine::StorageStatus SaveWithRetry(std::string_view key, engine::SaveValue value);
    // As SaveWithRetry; `beforeReplace` runs at most once, when the new value is on the disk and just
    // before it replaces the old one (see SaveFile::SaveAllThen).
    engine::StorageStatus SaveWithRetry(std::string_view key, engine::SaveValue value,
                                        const std::function<void()>& beforeReplace);
    template <typename T>
    T LoadWithRetry(std::string_view key, T defaultValue);
    // A stored value outside [min, max] is logged and reads as the default.
    int LoadInRange(std::string_view key, int defaultValue, int min, int max);
    // Deletes the file and seeds a fresh one; `operation` names the caller in the warning.
    void Reset(std::string_view operation);
    void DeleteKeyIfFileExists(std::string_view key);

    bool IsReady() const { return _saveFileReady; }
    // The file in the current data folder (re-resolved when the folder changes).
    const engine::SaveFile& File();

private:
    std::string _className;
    std::string _baseName;
    Seed _seed;
    engine::SaveFile _settings;
    std::uint64_t _folderGeneration = 0;
    bool _saveFileReady = false;
    bool _cannotCreate = false;  // the last attempt to make the file failed: wait for a real change
    std::unordered_set<std::string> _reported;

    void ForgetFailures();
    void LogOnce(bool error, const std::string& line);
};

extern template std::int32_t SaveFileStore::LoadWithRetry(std::string_view, std::int32_t);
extern template std::int64_t SaveFileStore::LoadWithRetry(std::string_view, std::int64_t);
extern template bool SaveFileStore::LoadWithRetry(std::string_view, bool);
extern template std::string SaveFileStore::LoadWithRetry(std::string_view, std::string);

}  // namespace game
