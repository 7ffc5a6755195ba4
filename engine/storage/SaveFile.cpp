/*
 * Stores typed values in one JSON object per file, with no state in memory beyond the path. Reads
 * go through detail::ReadJsonObject, whose shared parse is const, so a change is made on a copy
 * and written back whole. Save and SaveAll funnel into SaveAllThen, which, like DeleteKey, takes
 * the folder's lock before reading so that its changes rest on the current contents. Load checks
 * the stored type strictly and hands back the caller's default whenever it has no value to give.
 */
#include "engine/storage/SaveFile.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/detail/JsonDocument.h"

namespace engine {
namespace {

constexpr std::string_view kOwner = "SaveFile";

// Assigns the alternative the variant holds, so a bool becomes a JSON boolean and either integer
// width a plain JSON number. The width is not recorded in the file: 5 saved as int32 can be loaded
// as int64.
void Put(nlohmann::json& doc, std::string_view key, const SaveValue& value) {
    std::visit([&](const auto& v) { doc[std::string(key)] = v; }, value);
}

// Never converts between kinds: true does not load as 1, nor "5" as 5. Integers only need to fit
// T, so 3000000000 loads as int64 but is refused as int32. Unsigned values are compared as uint64
// first, since one above the int64 maximum would wrap negative if read as int64.
template <typename T>
bool Convert(const nlohmann::json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    } else {
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(u);
            return true;
        }
        if (!j.is_number_integer()) return false;
        const auto i = j.get<std::int64_t>();
        if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(i);
        return true;
    }
}

template <typename T>
constexpr const char* TypeName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    if constexpr (std::is_same_v<T, std::string>) return "string";
    if constexpr (std::is_same_v<T, std::int32_t>) return "int32";
    return "int64";
}

}  // namespace

SaveFile::SaveFile(std::filesystem::path path) : _path(std::move(path)) {}

SaveFile SaveFile::ForName(std::string_view baseName) {
    const std::string fileName = std::string(baseName) + std::string(kExtension);
    const std::filesystem::path dir = DataFolder::Dir();
    return SaveFile(dir.empty() ? std::filesystem::path(fileName) : dir / fileName);
}

// A bare file name has an empty parent path, but the lock needs a real folder to work on.
std::filesystem::path SaveFile::Folder() const {
    return _path.parent_path().empty() ? std::filesystem::path(".") : _path.parent_path();
}

bool SaveFile::FileExists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(_path, ec);
}

StorageStatus SaveFile::DeleteFile() const {
    std::error_code ec;
    // remove returns false both for a failure and for a file that was not there; only `ec` tells
    // the two apart.
    if (!std::filesystem::remove(_path, ec)) {
        if (ec)
            return StorageStatus::Fail(StorageError::Io,
                                       "cannot delete " + _path.string() + ": " + ec.message());
        return StorageStatus::Fail(StorageError::FileNotFound, "no file " + _path.string());
    }
    return StorageStatus::Success();
}

StorageStatus SaveFile::DeleteKey(std::string_view key) const {
    FolderWriteLock lock(Folder());
    // Left to the outermost holder, because a nested save can run while an outer save's staged
    // file still waits to replace the old one.
    if (lock.Outermost()) AtomicFile::RemoveStaleTemps(_path);
    detail::JsonObjectPtr doc;
    if (StorageStatus read = detail::ReadJsonObject(_path, kOwner, doc); !read) return read;
    // Nothing to change, so the file is not rewritten.
    if (!doc->contains(std::string(key))) return StorageStatus::Success();
    nlohmann::json changed = *doc;
    changed.erase(std::string(key));
    return detail::WriteJsonObject(_path, changed);
}

StorageValue<bool> SaveFile::KeyExists(std::string_view key) const {
    detail::JsonObjectPtr doc;
    StorageStatus read = detail::ReadJsonObject(_path, kOwner, doc);
    if (!read) return {false, std::move(read)};
    return {doc->contains(std::string(key)), StorageStatus::Success()};
}

StorageStatus SaveFile::Save(std::string_view key, SaveValue value) const {
    return SaveAll({{std::string(key), std::move(value)}});
}

StorageStatus SaveFile::SaveAll(const std::vector<std::pair<std::string, SaveValue>>& values) const {
    return SaveAllThen(values, {});
}

StorageStatus SaveFile::SaveAllThen(const std::vector<std::pair<std::string, SaveValue>>& values,
                                    const std::function<void()>& beforeReplace) const {
    // The whole read-modify-write holds the folder's lock, so a second process cannot slip a write between.
    FolderWriteLock lock(Folder());
    if (lock.Outermost()) AtomicFile::RemoveStaleTemps(_path);
    for (bool first = true;; first = false) {
        // With nothing at the path, the save starts from this empty object and so creates the
        // file.
        nlohmann::json doc = nlohmann::json::object();
        // Anything at the name is read first, so a FIFO or a device there is refused, not replaced.
        if (std::error_code ec; std::filesystem::exists(std::filesystem::status(_path, ec))) {
            detail::JsonObjectPtr stored;
            // A corrupt file is reported as FileNotFound here and this save writes nothing. Once
            // the bad file has been moved aside, the next save finds the name free and starts
            // afresh.
            if (StorageStatus read = detail::ReadJsonObject(_path, kOwner, stored); !read) return read;
            doc = *stored;
        }
        // Keys not named in `values` keep their stored contents; if `values` repeats a key, its
        // last entry wins.
        for (const auto& [key, value] : values) Put(doc, key, value);
        // The second pass writes without the callback, so beforeReplace runs at most once and the
        // loop ends after two passes.
        if (!first || !beforeReplace) return detail::WriteJsonObject(_path, doc);

        // What runs before the replace may itself write this file; then the staged contents are stale and
        // the change is applied again on top of that write.
        const std::uint64_t writesBefore = detail::WriteCount(_path);
        bool replaced = false;
        StorageStatus written = detail::WriteJsonObject(
            _path, doc,
            [&] {
                beforeReplace();
                // For example, the count is 7, beforeReplace saves to this file and it becomes 8:
                // the staged contents lack that save, so false keeps them out and the loop reads
                // the file again.
                return detail::WriteCount(_path) == writesBefore;
            },
            replaced);
        // Success without a replacement is the one outcome that goes round again.
        if (!written || replaced) return written;
    }
}

template <typename T>
StorageValue<T> SaveFile::Load(std::string_view key, T defaultValue) const {
    detail::JsonObjectPtr doc;
    StorageStatus read = detail::ReadJsonObject(_path, kOwner, doc);
    if (!read) return {std::move(defaultValue), std::move(read)};
    const auto it = doc->find(std::string(key));
    if (it == doc->end()) return {std::move(defaultValue), StorageStatus::Success()};
    T value{};
    if (!Convert(*it, value)) {
        return {std::move(defaultValue),
                StorageStatus::Fail(StorageError::Format, _path.string() + ": key '" + std::string(key) +
                                                              "' holds " + DescribeJsonValue(*it) +
                                                              ", not a " + TypeName<T>())};
    }
    return {std::move(value), StorageStatus::Success()};
}

// Load's body lives in this .cpp, so other sources can link only against the types instantiated
// here. A new type needs a line here, its extern twin in the header, and support in SaveValue,
// Convert and TypeName.
template StorageValue<std::int32_t> SaveFile::Load(std::string_view, std::int32_t) const;
template StorageValue<std::int64_t> SaveFile::Load(std::string_view, std::int64_t) const;
template StorageValue<bool> SaveFile::Load(std::string_view, bool) const;
template StorageValue<std::string> SaveFile::Load(std::string_view, std::string) const;

}  // namespace engine
