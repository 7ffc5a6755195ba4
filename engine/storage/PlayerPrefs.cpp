/*
 * Keeps integer preferences in memory and moves them to and from one JSON file. The accessors
 * reach the single store through Loaded, which reads the file again when the data folder's
 * generation has moved on, so unsaved changes are dropped at that point. Entries are split on load
 * into usable integers and unreadable leftovers, and Save merges the two maps back into one
 * object. A file that exists but cannot be read blocks Save until a later load succeeds.
 */
#include "engine/storage/PlayerPrefs.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/detail/JsonDocument.h"

namespace engine {
namespace {

constexpr std::string_view kUnreadableSuffix = ".unreadable";

struct Store {
    // std::less<> lets find and count take a string_view without building a std::string.
    std::map<std::string, int, std::less<>> values;
    // Stored entries that are not 32-bit integers: never read as a value, never dropped by a save.
    std::map<std::string, nlohmann::json, std::less<>> unreadable;
    // The file could not be read at all (not merely missing or corrupt): saving would replace it blindly.
    bool readFailed = false;
    std::uint64_t loadedGeneration = 0;  // 0: never loaded
};

Store& Raw() {
    static Store store;
    return store;
}

// Accepts whole numbers that fit an int and leaves `out` alone otherwise. The unsigned case comes
// first because is_number_integer is also true for unsigned values, and reading a huge one as
// int64 would wrap: 18446744073709551615 would turn into -1. 2147483648 is refused as one past the
// maximum, and 3.0 is refused because it is stored as a float.
bool AsInt(const nlohmann::json& value, int& out) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (!value.is_number_integer()) return false;
    const auto i = value.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}

void LoadFromDisk(Store& store) {
    store.values.clear();
    store.unreadable.clear();
    store.readFailed = false;
    // Recorded before the read, so a missing or unreadable file also counts as loaded. Otherwise
    // each GetInt would go back to the disk and log the same error again.
    store.loadedGeneration = DataFolder::Generation();
    detail::JsonObjectPtr doc;
    const StorageStatus read = detail::ReadJsonObject(PlayerPrefs::FilePath(), "PlayerPrefs", doc);
    if (!read) {
        if (read.error != StorageError::FileNotFound) {
            store.readFailed = true;
            LogTo(LogLevel::Error, "storage", "PlayerPrefs: cannot read preferences: " + read.message);
        }
        // A missing file is the normal first run: the store stays empty and may be saved.
        return;
    }
    for (const auto& [key, value] : doc->items()) {
        int number = 0;
        if (AsInt(value, number)) {
            store.values[key] = number;
        } else {
            store.unreadable[key] = value;
            LogTo(LogLevel::Warning, "storage",
                  "PlayerPrefs: '" + LogExcerpt(key) + "' holds " + DescribeJsonValue(value) +
                      ", not a 32-bit integer; it reads as absent and is kept in the file as it is");
        }
    }
}

Store& Loaded() {
    Store& store = Raw();
    if (store.loadedGeneration != DataFolder::Generation()) LoadFromDisk(store);
    return store;
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() { return DataFolder::Dir() / std::string(kFileName); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Store& store = Loaded();
    const auto it = store.values.find(key);
    return it == store.values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store& store = Loaded();
    if (const auto it = store.unreadable.find(key); it != store.unreadable.end()) {
        // The old value is kept beside the new one rather than lost.
        std::string aside = std::string(key) + std::string(kUnreadableSuffix);
        // Adding to a std::map leaves `it` valid, so the old value can be moved straight into its
        // new entry before the old key is erased.
        store.unreadable[aside] = std::move(it->second);
        store.unreadable.erase(std::string(key));
        LogTo(LogLevel::Warning, "storage",
              "PlayerPrefs: '" + LogExcerpt(key) + "' replaced; its unreadable value is kept as '" +
                  LogExcerpt(aside) + "'");
    }
    store.values[std::string(key)] = value;
}

bool PlayerPrefs::HasKey(std::string_view key) { return Loaded().values.count(key) > 0; }

bool PlayerPrefs::HoldsUnreadable(std::string_view key) { return Loaded().unreadable.count(key) > 0; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = Loaded();
    if (const auto it = store.values.find(key); it != store.values.end()) store.values.erase(it);
    if (const auto it = store.unreadable.find(key); it != store.unreadable.end()) store.unreadable.erase(it);
}

// Clears the maps but not readFailed, so emptying the preferences does not make Save overwrite a
// file that could not be read.
void PlayerPrefs::DeleteAll() {
    Store& store = Loaded();
    store.values.clear();
    store.unreadable.clear();
}

bool PlayerPrefs::Save() {
    const Store& store = Loaded();
    if (store.readFailed) {
        LogTo(LogLevel::Error, "storage",
              "PlayerPrefs: not saving: " + FilePath().string() +
                  " could not be read, and saving would replace what it holds");
        return false;
    }
    if (const Result<std::filesystem::path> dir = DataFolder::EnsureExists(); !dir) {
        LogTo(LogLevel::Error, "storage", "PlayerPrefs: cannot save: " + dir.ErrorMessage());
        return false;
    }
    // As the saves do: under the folder's lock, temporary files a dead writer left are removed first.
    const std::filesystem::path folder = FilePath().parent_path();
    FolderWriteLock lock(folder.empty() ? std::filesystem::path(".") : folder);
    if (lock.Outermost()) AtomicFile::RemoveStaleTemps(FilePath());
    nlohmann::json doc = nlohmann::json::object();
    // Integers go in second, so if a key sits in both maps, as when "<key>.unreadable" was itself
    // set as an integer, the integer is what gets written.
    for (const auto& [key, value] : store.unreadable) doc[key] = value;
    for (const auto& [key, value] : store.values) doc[key] = value;
    const StorageStatus written = detail::WriteJsonObject(FilePath(), doc);
    if (!written) {
        LogTo(LogLevel::Error, "storage", "PlayerPrefs: cannot save: " + written.message);
        return false;
    }
    return true;
}

// Goes through Raw, not Loaded: Loaded would skip the read while the generation is unchanged, or
// read twice after a folder change.
void PlayerPrefs::Reload() { LoadFromDisk(Raw()); }

}  // namespace engine
