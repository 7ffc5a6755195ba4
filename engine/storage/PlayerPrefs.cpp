#include "engine/storage/PlayerPrefs.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/detail/JsonDocument.h"

namespace engine {
namespace {

struct Store {
    std::map<std::string, int, std::less<>> values;
    std::uint64_t loadedGeneration = 0;  // 0: never loaded
};

Store& Raw() {
    static Store store;
    return store;
}

void LoadFromDisk(Store& store) {
    store.values.clear();
    store.loadedGeneration = DataFolder::Generation();
    nlohmann::json doc;
    const StorageStatus read = detail::ReadJsonObject(PlayerPrefs::FilePath(), "PlayerPrefs", doc);
    if (!read) {
        if (read.error != StorageError::FileNotFound) {
            LogTo(LogLevel::Error, "storage", "PlayerPrefs: cannot read preferences: " + read.message);
        }
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
            value.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
            store.values[key] = static_cast<int>(value.get<std::int64_t>());
        } else {
            LogTo(LogLevel::Warning, "storage",
                  "PlayerPrefs: ignoring '" + key + "', not a 32-bit integer: " + value.dump());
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

void PlayerPrefs::SetInt(std::string_view key, int value) { Loaded().values[std::string(key)] = value; }

bool PlayerPrefs::HasKey(std::string_view key) { return Loaded().values.count(key) > 0; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = Loaded();
    if (const auto it = store.values.find(key); it != store.values.end()) store.values.erase(it);
}

void PlayerPrefs::DeleteAll() { Loaded().values.clear(); }

bool PlayerPrefs::Save() {
    const Store& store = Loaded();
    if (const Result<std::filesystem::path> dir = DataFolder::EnsureExists(); !dir) {
        LogTo(LogLevel::Error, "storage", "PlayerPrefs: cannot save: " + dir.ErrorMessage());
        return false;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : store.values) doc[key] = value;
    const StorageStatus written = detail::WriteJsonObject(FilePath(), doc);
    if (!written) {
        LogTo(LogLevel::Error, "storage", "PlayerPrefs: cannot save: " + written.message);
        return false;
    }
    return true;
}

void PlayerPrefs::Reload() { LoadFromDisk(Raw()); }

}  // namespace engine
