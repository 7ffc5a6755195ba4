/*
 * Reads and writes single keys of one save file while coping with a file that is missing or
 * disappears. Saves and loads first make sure of the file, try the operation, and on FileNotFound
 * seed the file again and try once more. Two flags steer this: one skips the check once the file
 * is known to exist, the other stops repeated attempts after a failed creation. File() has to be
 * the way to the file, because it notices a changed data folder and drops both flags.
 */
#include "game/progress/SaveFileStore.h"

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace game {

// The file is resolved from the member _baseName, not from the parameter, which has been moved
// from by then. This relies on _baseName being declared before _settings in the class.
SaveFileStore::SaveFileStore(std::string className, std::string baseName, Seed seed)
    : _className(std::move(className)),
      _baseName(std::move(baseName)),
      _seed(std::move(seed)),
      _settings(engine::SaveFile::ForName(_baseName)),
      _folderGeneration(engine::DataFolder::Generation()) {}

const engine::SaveFile& SaveFileStore::File() {
    if (_folderGeneration != engine::DataFolder::Generation()) {
        _settings = engine::SaveFile::ForName(_baseName);
        _folderGeneration = engine::DataFolder::Generation();
        // What was learnt about the old folder says nothing about the new one: the file must be
        // looked for again, and old failures may be logged again.
        _saveFileReady = false;
        ForgetFailures();
    }
    return _settings;
}

void SaveFileStore::ForgetFailures() {
    _cannotCreate = false;
    _reported.clear();
}

void SaveFileStore::LogOnce(bool error, const std::string& line) {
    // The whole text is the key, so the same setting holding 7 and later 9 gives two log lines,
    // while 7 read every frame gives one.
    if (!_reported.insert(line).second) return;
    if (error)
        engine::LogError(line);
    else
        engine::LogWarning(line);
}

void SaveFileStore::EnsureSaveFilePresent() {
    // Called before the flags are tested, since a folder change resets them.
    const engine::SaveFile& file = File();
    if (_saveFileReady || _cannotCreate) return;
    if (!engine::DataFolder::Dir().empty()) {
        if (const auto dir = engine::DataFolder::EnsureExists(); !dir) {
            _cannotCreate = true;
            LogOnce(false, _className + ": не вдалося створити файл збереження: " + dir.ErrorMessage());
            return;
        }
    }
    // An existing file is never seeded over; the seed goes only into a missing one.
    if (!file.FileExists()) {
        const engine::StorageStatus seeded = file.SaveAll(_seed);
        if (!seeded) {
            _cannotCreate = true;
            if (seeded.error == engine::StorageError::Io ||
                seeded.error == engine::StorageError::FileNotFound) {
                LogOnce(false, _className + ": не вдалося створити файл збереження: " + seeded.message);
            } else {
                LogOnce(false, _className + ": EnsureSaveFilePresent: " + seeded.message);
            }
            return;
        }
    }
    _saveFileReady = true;
}

engine::StorageStatus SaveFileStore::SaveWithRetry(std::string_view key, engine::SaveValue value) {
    return SaveWithRetry(key, std::move(value), {});
}

engine::StorageStatus SaveFileStore::SaveWithRetry(std::string_view key, engine::SaveValue value,
                                                   const std::function<void()>& beforeReplace) {
    // Shared by both attempts: if the first one ran the callback and still ended in FileNotFound,
    // the retry does not run it again.
    bool ran = false;
    const auto once = [&] {
        if (ran || !beforeReplace) return;
        ran = true;
        beforeReplace();
    };
    _cannotCreate = false;  // a real change: worth another try
    EnsureSaveFilePresent();
    // The value is copied here because the retry below may still need it; only the retry moves it.
    engine::StorageStatus saved = File().SaveAllThen({{std::string(key), value}}, once);
    if (saved.error == engine::StorageError::FileNotFound) {
        _saveFileReady = false;  // the file went away under us: seed it again before the one retry
        EnsureSaveFilePresent();
        saved = File().SaveAllThen({{std::string(key), std::move(value)}}, once);
    }
    if (!saved) {
        engine::LogError(_className + ": cannot save '" + std::string(key) + "': " + saved.message);
    } else {
        _reported.clear();  // the file changed: what was wrong in it may be mended, or wrong anew
    }
    return saved;
}

int SaveFileStore::LoadInRange(std::string_view key, int defaultValue, int min, int max) {
    // Both limits are allowed values. The default is returned as given, without being checked
    // against them, and the stored value is not rewritten.
    const int value = LoadWithRetry<std::int32_t>(key, defaultValue);
    if (value >= min && value <= max) return value;
    LogOnce(true, _className + ": '" + std::string(key) + "' holds " + std::to_string(value) + ", outside " +
                      std::to_string(min) + " to " + std::to_string(max) + "; it reads as " +
                      std::to_string(defaultValue));
    return defaultValue;
}

template <typename T>
T SaveFileStore::LoadWithRetry(std::string_view key, T defaultValue) {
    EnsureSaveFilePresent();
    engine::StorageValue<T> loaded = File().template Load<T>(key, defaultValue);
    // After a failed creation the retry is skipped, as the file would be just as absent; the load
    // then ends in the default.
    if (loaded.status.error == engine::StorageError::FileNotFound && !_cannotCreate) {
        _saveFileReady = false;
        EnsureSaveFilePresent();
        loaded = File().template Load<T>(key, defaultValue);
    }
    if (!loaded.Ok()) {
        LogOnce(true, _className + ": cannot load '" + std::string(key) + "': " + loaded.status.message);
        return defaultValue;
    }
    return std::move(loaded.value);
}

// The template's body is visible only in this source file, so each type callers use is
// instantiated here. A further type needs a line here and its extern counterpart in the header.
template std::int32_t SaveFileStore::LoadWithRetry(std::string_view, std::int32_t);
template std::int64_t SaveFileStore::LoadWithRetry(std::string_view, std::int64_t);
template bool SaveFileStore::LoadWithRetry(std::string_view, bool);
template std::string SaveFileStore::LoadWithRetry(std::string_view, std::string);

void SaveFileStore::Reset(std::string_view operation) {
    _saveFileReady = false;
    // Without this an earlier failed creation would make the seeding at the end return at once.
    ForgetFailures();
    const engine::SaveFile& file = File();
    if (file.FileExists()) {
        const engine::StorageStatus deleted = file.DeleteFile();
        if (deleted.error == engine::StorageError::Io) {
            engine::LogWarning(_className + ": " + std::string(operation) +
                               " DeleteFile: " + deleted.message);
        } else if (!deleted && deleted.error != engine::StorageError::FileNotFound) {
            engine::LogError(_className + ": " + std::string(operation) + " DeleteFile: " + deleted.message);
        }
    }
    EnsureSaveFilePresent();
}

// Never creates the file: a key in a missing file is already gone, and so is one whose file
// vanishes between the check and the deletion.
void SaveFileStore::DeleteKeyIfFileExists(std::string_view key) {
    const engine::SaveFile& file = File();
    if (!file.FileExists()) return;
    const engine::StorageStatus deleted = file.DeleteKey(key);
    if (!deleted && deleted.error != engine::StorageError::FileNotFound) {
        engine::LogError(_className + ": cannot delete '" + std::string(key) + "': " + deleted.message);
    }
}

}  // namespace game
