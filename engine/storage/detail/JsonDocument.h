#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/storage/StorageStatus.h"

namespace engine::detail {

using JsonObjectPtr = std::shared_ptr<const nlohmann::json>;

// Reads a JSON object file for the stores, within kStoreJsonLimits. A file that is not a JSON object, or
// is past the limits, is moved aside and logged as corrupt under `owner`; the result then reads as
// FileNotFound. An unchanged file is parsed once: later reads share the parsed object.
StorageStatus ReadJsonObject(const std::filesystem::path& path, std::string_view owner, JsonObjectPtr& out);
// Replaces the file with `object`. `beforeReplace`, when set, runs once the new contents are safely on the
// disk and before they take the old file's place; when it returns false, the old file stays and
// `replaced` is false (the caller holds the folder's write lock and decides what comes next).
StorageStatus WriteJsonObject(const std::filesystem::path& path, const nlohmann::json& object);
StorageStatus WriteJsonObject(const std::filesystem::path& path, const nlohmann::json& object,
                              const std::function<bool()>& beforeReplace, bool& replaced);
// Counts the replacements of `path` made by this process, so a caller can tell whether it was rewritten.
std::uint64_t WriteCount(const std::filesystem::path& path);

}  // namespace engine::detail
