#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/storage/StorageStatus.h"

namespace engine {

using SaveValue = std::variant<std::int32_t, std::int64_t, bool, std::string>;

// A key-value save file: one JSON object of typed values (int32, int64, bool, string). Every save reaches
// the disk at once, through an atomic replace, with the read-modify-write under the folder's write lock;
// loads share one parse of the file for as long as it is unchanged on the disk.
// A file that cannot be parsed (garbage, truncated, empty, too large or too deep) is moved aside under a
// kept name and logged; the operation then reports FileNotFound, so its store seeds a fresh file and
// carries on. A directory in its place is an I/O failure.
class SaveFile {
public:
    static constexpr std::string_view kExtension = ".json";

    explicit SaveFile(std::filesystem::path path);
    // "<base name>.json" in the data folder; just the file name when the folder resolves to nothing.
    static SaveFile ForName(std::string_view baseName);

    const std::filesystem::path& Path() const { return _path; }

    bool FileExists() const;
    StorageStatus DeleteFile() const;
    // FileNotFound when there is no file; deleting an absent key of an existing file is fine.
    StorageStatus DeleteKey(std::string_view key) const;
    StorageValue<bool> KeyExists(std::string_view key) const;

    // Creates the file when it is missing (its folder must exist, else FileNotFound).
    StorageStatus Save(std::string_view key, SaveValue value) const;
    StorageStatus SaveAll(const std::vector<std::pair<std::string, SaveValue>>& values) const;
    // As SaveAll; `beforeReplace` runs once the new contents are safely on the disk, just before they
    // replace the old file: it still sees the old values, and it does not run when the new ones could not
    // even be written.
    StorageStatus SaveAllThen(const std::vector<std::pair<std::string, SaveValue>>& values,
                              const std::function<void()>& beforeReplace) const;
    StorageStatus Save(std::string_view key, const char* value) const {
        return Save(key, std::string(value));
    }

    // An absent key gives the default; a missing file gives FileNotFound; a value of another type gives
    // Format. The default is returned in every failure.
    template <typename T>
    StorageValue<T> Load(std::string_view key, T defaultValue) const;

private:
    std::filesystem::path Folder() const;

    std::filesystem::path _path;
};

extern template StorageValue<std::int32_t> SaveFile::Load(std::string_view, std::int32_t) const;
extern template StorageValue<std::int64_t> SaveFile::Load(std::string_view, std::int64_t) const;
extern template StorageValue<bool> SaveFile::Load(std::string_view, bool) const;
extern template StorageValue<std::string> SaveFile::Load(std::string_view, std::string) const;

}  // namespace engine
